// The settings window on real reports: the page tab's values, ranges and flag, applying them, the
// template tab with real template files, Cancel putting back the whole layout byte for byte, OK,
// and the editing tabs with the text editor driven as a nested modal window.
#include "PreviewFixtures.h"
#include "SettingsFixtures.h"
#include "pagecraft/windows/frmSet.h"
#include "pagecraft/windows/frmText.h"
#include "tests/support/ChosenFolders.h"
#include "tests/support/FileBytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace pagecraft;
using namespace preview_fixtures;
using namespace settings_fixtures;
using testing_support::readFileBytes;

namespace {

// Only the string and the colour are set; every other field keeps the clsText default.
std::shared_ptr<clsText> textOf(const QString& s, qint32 color = 0)
{
    auto text = std::make_shared<clsText>();
    text->stringX = s;
    text->ForeColor = color;
    return text;
}

// An A4 report of three pages with texts in four sections.
std::unique_ptr<Report> reportWithTexts()
{
    auto report = a4Report(3);
    // 0x0000FF holds red in its low byte, so this text is listed in red.
    report->Header()->AddText("a", textOf(QStringLiteral("第一行 "), 0x0000FF));
    report->Header()->AddText("b", textOf("&P/&S"));
    report->Title()->AddText("t1", textOf(QStringLiteral("标题")));
    report->LeftSection()->AddText("l1", textOf(QStringLiteral("左侧")));
    // Column 2 is marked for merging, so the column list shows it as 是.
    report->Content()->SetMergeCol(2, true);
    // The pages are worked out before the window opens, as they would be for a real report.
    report->CalPage();
    return report;
}

class Settings : public ::testing::Test
{
protected:
    void open(Report& report)
    {
        // Each test opens a window on the report, and the window edits that report in place. It is
        // shown so the visibility checks mean something.
        window = std::make_unique<frmSet>(&report);
        window->show();
    }
    template <typename T>
    T* child(const char* name) { return window->findChild<T*>(name); }
    QLineEdit* box(const char* name) { return child<QLineEdit>(name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(name); }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    // The signal is emitted as a tab click would emit it; the window applies a tab's edits when
    // this signal moves it away from that tab.
    void chooseTab(int index) { emit child<QTabBar>("tabBK")->tabBarClicked(index); }
    void leave(QWidget* widget)
    {
        // The page boxes check and apply what was typed when they lose focus, not on every
        // keystroke.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(widget, &out);
    }
    // Clicks a button that opens the text editor and lets act work in it.
    void inEditor(const char* button, const std::function<void(frmText&)>& act)
    {
        withModal([&] { click(button); },
                  [&](QWidget* modal) {
                      auto* editor = qobject_cast<frmText*>(modal);
                      // A failed ASSERT here only returns from the lambda. withModal still closes
                      // the window, so the test does not hang.
                      ASSERT_NE(editor, nullptr) << button;
                      act(*editor);
                  });
    }
    QStringList column(const char* list, int col)
    {
        QStringList out;
        auto* tree = child<QTreeWidget>(list);
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(col);
        return out;
    }
    // The report's template is saved into the temporary folder and its bytes are returned, so two
    // layouts can be compared byte for byte.
    std::string templateOf(Report& report, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(report.SaveTemplate(path));
        return readFileBytes(path).toStdString();
    }

    // Members are destroyed in reverse order, so the window goes first, before the message and
    // dialog services it may still use, and the folder goes last.
    QTemporaryDir dir;
    // messages records each message box with its text, icon, buttons and title, and answers from
    // answerNext when told. dialogs records each caption and hands out the queued file names,
    // fonts and colours; with nothing queued a dialog comes back cancelled.
    testing_support::ScriptedMessages messages;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<frmSet> window;
};

TEST_F(Settings, opensOnThePageTabWithTheReportsValues)
{
    auto report = a4Report(3);
    open(*report);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("设置"));
    QStringList tabs;
    for (int i = 0; i < child<QTabBar>("tabBK")->count(); ++i)
        tabs << child<QTabBar>("tabBK")->tabText(i);
    EXPECT_EQ(tabs, QStringList({"页面设置", "标签集合", "列头设置", "表体设置", "模板"}));
    EXPECT_TRUE(child<QWidget>("fraPage")->isVisible());
    EXPECT_FALSE(child<QWidget>("fraTemplate")->isVisible());
    // The boxes show millimetres with one decimal; an A4 report opens at 210 × 297 with 2 mm
    // margins.
    EXPECT_EQ(box("txtWidth")->text(), "210.0");
    EXPECT_EQ(box("txtHeight")->text(), "297.0");
    for (const char* margin : {"txtLeftMargin", "txtRightMargin", "txtTopMargin", "txtBottomMargin"})
        EXPECT_EQ(box(margin)->text(), "2.0") << margin;
    EXPECT_EQ(combo("cmbOrient")->currentText(), QStringLiteral("纵向"));
    EXPECT_EQ(combo("cmbPageAlign")->currentText(), QStringLiteral("左对齐"));
    EXPECT_EQ(column("lvTip", 0), QStringList({"|", "||", "&D或&d", "&T或&t", "&P或&p", "&C或&c", "&S或&s",
                                               "&A或&a", "&&"}));
    // The flag starts clear, and the progress bar stays hidden until some work is running.
    EXPECT_FALSE(window->pageChanged());
    EXPECT_FALSE(child<QWidget>("prg")->isVisible());

    // Enter in a box is 确定; Enter on a focused button presses that button.
    chooseTab(4);
    // The save dialog comes back cancelled, so the window stays open.
    QTest::keyClick(child<QPushButton>("cmdTemSaveAs"), Qt::Key_Return);
    EXPECT_EQ(dialogs.captions, QStringList({"保存模板文件"}));
    EXPECT_TRUE(window->isVisible());
    chooseTab(0);
    // Enter in a text box acts as 确定: the window closes as Accepted.
    QTest::keyClick(box("txtWidth"), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
}

TEST_F(Settings, pageBoxesKeepTheirRangesAndSetTheFlagOnlyForAChange)
{
    auto report = a4Report(3);
    open(*report);
    struct Case { const char* box; QString typed; QString shown; bool changed; };
    // The cases run in order on one window, so each builds on the one before. Height 13 is below 2
    // + 2 + 10 = 14 and is refused; the box falls back to 297.0. A left margin of 209 is past 210
    // − 2 = 208 and is refused, while 208 is accepted.
    const Case cases[] = {
        {"txtHeight", "13", "297.0", false},       // below top + bottom + 10
        {"txtHeight", "297", "297.0", false},      // the same value in another form
        {"txtWidth", "abc", "210.0", false},
        {"txtWidth", "2001", "210.0", false},
        {"txtLeftMargin", "209", "2.0", false},    // beyond width - right
        {"txtLeftMargin", "208", "208.0", true},   // exactly at it
        {"txtLeftMargin", "2", "2.0", true},
    };
    for (const Case& c : cases) {
        typeInto(box(c.box), c.typed);
        EXPECT_EQ(box(c.box)->text(), c.shown) << c.box << " " << c.typed.toStdString();
        EXPECT_EQ(window->pageChanged(), c.changed) << c.box << " " << c.typed.toStdString();
    }
}

TEST_F(Settings, theOrientationCountsOnlyWhenLeftChanged)
{
    auto report = a4Report(3);
    open(*report);
    // Changing the orientation and changing it back before leaving counts as no change.
    combo("cmbOrient")->setCurrentIndex(1);
    combo("cmbOrient")->setCurrentIndex(0);
    leave(combo("cmbOrient"));
    EXPECT_FALSE(window->pageChanged());
    combo("cmbOrient")->setCurrentIndex(1);
    leave(combo("cmbOrient"));
    EXPECT_TRUE(window->pageChanged());
}

TEST_F(Settings, leavingThePageTabAppliesWritesTheTemplateAndShowsWhatTheReportKept)
{
    auto report = a4Report(3);
    // 56.6928 twips are one millimetre, so the paper is exactly 200 mm wide.
    report->SetPrinter(float(200 * 56.6928), A4Height, Portrait); // exactly 200 mm wide
    const QString templateFile = dir.filePath("layout.txt");
    report->setTemplateFile(templateFile);
    open(*report);
    QSignalSpy progress(report.get(), &Report::InitProgress);
    typeInto(box("txtTopMargin"), "20");
    chooseTab(1);
    // Leaving the page tab applies the 20 mm margin in twips, recomputes the report (InitProgress
    // is sent), clears the flag and writes the template file.
    EXPECT_FLOAT_EQ(report->TopMargin(), float(20 * 56.6928));
    EXPECT_GT(progress.count(), 0);
    EXPECT_FALSE(window->pageChanged());
    EXPECT_EQ(window->currentTab(), "collection");
    EXPECT_TRUE(QFileInfo::exists(templateFile));

    // Left and right together as wide as the paper pass the boxes; the report refuses them and the
    // boxes then show the margins it kept.
    chooseTab(0);
    // Each box on its own is accepted: left 100 is within 200 − 2, and right 100 is within 200 −
    // 100.
    typeInto(box("txtLeftMargin"), "100");
    typeInto(box("txtRightMargin"), "100");
    EXPECT_EQ(box("txtRightMargin")->text(), "100.0");
    chooseTab(4);
    // The report refuses margins as wide as the paper. It keeps 2 mm, which is 113.3856 twips, and
    // the boxes are refilled from it.
    EXPECT_FLOAT_EQ(report->LeftMargin(), 113.3856f);
    EXPECT_EQ(box("txtLeftMargin")->text(), "2.0");
    EXPECT_EQ(box("txtRightMargin")->text(), "2.0");
}

TEST_F(Settings, anOrientationOrPlacementOutsideItsListStaysUntilChosen)
{
    auto report = a4Report(2);
    report->SetPrinter(A4Width, A4Height, typeOrient(7));
    report->setAlign(typeAlign(5));
    open(*report);
    // Values outside the combo lists leave no item selected.
    EXPECT_EQ(combo("cmbOrient")->currentIndex(), -1);
    EXPECT_EQ(combo("cmbPageAlign")->currentIndex(), -1);
    click("cmdConfirm");
    // OK with nothing chosen hands the report its own values back.
    EXPECT_EQ(int(report->orient()), 7);
    EXPECT_EQ(int(report->Align()), 5);
}

TEST_F(Settings, okWithNoChangeRecomputesAndSavesTheTemplate)
{
    auto report = reportWithTexts();
    const QString templateFile = dir.filePath("kept.txt");
    report->setTemplateFile(templateFile);
    // The expected bytes are taken before the window opens, so OK must write the very same
    // template.
    const std::string expected = templateOf(*report, "expected.txt");
    open(*report);
    QSignalSpy progress(report.get(), &Report::InitProgress);
    click("cmdConfirm");
    EXPECT_GT(progress.count(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(readFileBytes(templateFile).toStdString(), expected);
}

TEST_F(Settings, cancelAfterEveryKindOfEditGivesBackTheSameLayout)
{
    auto report = reportWithTexts();
    // Both the template bytes and every header cell are snapshotted, because the template alone
    // may not hold every field of a cell.
    const std::string before = templateOf(*report, "before.txt");
    std::vector<clsText> headerCells;
    for (int col = 1; col <= report->ColHeader()->Cols(); ++col)
        headerCells.push_back(*report->ColHeader()->GetText(col, 1));
    open(*report);

    // Page: margins, paper and orientation, applied by leaving the tab; the placement at once.
    typeInto(box("txtLeftMargin"), "15");
    typeInto(box("txtWidth"), "250");
    combo("cmbOrient")->setCurrentIndex(1);
    leave(combo("cmbOrient"));
    combo("cmbPageAlign")->setCurrentIndex(2);
    chooseTab(1);
    // Leaving the page tab applied the width of 250 mm, so Cancel has a real change to take back.
    ASSERT_NE(report->width(), A4Width);

    // Texts: add one, edit one, delete one, change a section's alignment mode, list a side strip.
    inEditor("cmdCollectionAdd", [](frmText& editor) {
        editor.findChild<QLineEdit*>("txtString")->setText(QStringLiteral("新的"));
        editor.findChild<QPushButton*>("cmdConfirm")->click();
    });
    auto* texts = child<QTreeWidget>("lvCollection");
    ASSERT_EQ(texts->topLevelItemCount(), 3);
    texts->setCurrentItem(texts->topLevelItem(0));
    // The queued font and colour are what the editor's font button receives.
    dialogs.fontsAndColors.push_back({QFont(QStringLiteral("黑体"), 15), QColor(0, 128, 0)});
    withModal([&] { emit texts->itemDoubleClicked(texts->topLevelItem(0), 0); },
              [](QWidget* modal) {
                  auto* editor = qobject_cast<frmText*>(modal);
                  ASSERT_NE(editor, nullptr);
                  editor->findChild<QLineEdit*>("txtString")->setText("x");
                  editor->findChild<QPushButton*>("cmdFont")->click();
                  editor->findChild<QPushButton*>("cmdConfirm")->click();
              });
    ASSERT_EQ(report->Header()->GetText("a")->stringX, "x");
    texts->setCurrentItem(texts->topLevelItem(1));
    // No answer is queued, and this deletion goes through.
    click("cmdCollectionDelete");
    ASSERT_FALSE(report->Header()->texts().Exists("b"));
    combo("cmbCollectionAlign")->setCurrentIndex(1);
    child<QListWidget>("cmbCollection")->setCurrentRow(4); // 页左
    // Listing the side strip turns its text to Portrait, which is itself a change Cancel must
    // undo.
    ASSERT_EQ(report->LeftSection()->GetText("l1")->orient(), Portrait);

    // Header format, a column format and a merge flag.
    chooseTab(2);
    inEditor("cmdColHeader", [](frmText& editor) {
        typeInto(editor.findChild<QLineEdit*>("txtRowHeight"), "9");
        editor.findChild<QComboBox*>("cmbAlign")->setCurrentIndex(2);
        editor.findChild<QPushButton*>("cmdConfirm")->click();
    });
    chooseTab(3);
    auto* columns = child<QTreeWidget>("lvContent");
    columns->setCurrentItem(columns->topLevelItem(1));
    inEditor("cmdContent", [](frmText& editor) {
        editor.findChild<QComboBox*>("cmbField")->setCurrentIndex(1);
        editor.findChild<QPushButton*>("cmdConfirm")->click();
    });
    columns->setCurrentItem(columns->topLevelItem(2));
    child<QCheckBox>("chkMerge")->click();
    ASSERT_TRUE(report->Content()->GetMergeCol(3));

    QSignalSpy progress(report.get(), &Report::InitProgress);
    // Cancel restores the layout and recomputes the report.
    click("cmdCancel");
    EXPECT_FALSE(window->isVisible());
    EXPECT_GT(progress.count(), 0);
    EXPECT_EQ(templateOf(*report, "after.txt"), before);
    for (int col = 1; col <= report->ColHeader()->Cols(); ++col)
        expectSameText(*report->ColHeader()->GetText(col, 1), headerCells[size_t(col - 1)],
                       "header cell " + std::to_string(col));
    // The header keys come back in their first order, not only as the same set.
    EXPECT_EQ(report->Header()->texts().Keys(), QStringList({"a", "b"}));
    // No file was made beside anything: the folder holds only what this test wrote.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"after.txt", "before.txt"}));
}

TEST_F(Settings, closingTheWindowTakesBackLikeCancel)
{
    auto report = reportWithTexts();
    const std::string before = templateOf(*report, "before.txt");
    open(*report);
    typeInto(box("txtBottomMargin"), "30");
    chooseTab(4);
    // Closing the window goes the same way as Cancel: the bottom margin applied by leaving the tab
    // is taken back.
    window->close();
    EXPECT_EQ(templateOf(*report, "after.txt"), before);
}

TEST_F(Settings, templatesLoadAndSaveThroughTheDialogs)
{
    auto report = reportWithTexts();
    templateOf(*report, "original.txt");
    // 1700 twips is 1700 / 56.6928 ≈ 29.99 mm, shown as 30.0 after loading.
    report->SetMargin(1700, 1700, 1700, 1700);
    report->Title()->AddText("t2", textOf(QStringLiteral("副标题")));
    const QString wide = dir.filePath("wide.txt");
    ASSERT_TRUE(report->SaveTemplate(wide));
    // The report is read back to the original, so only the file wide.txt holds the wider layout.
    ASSERT_TRUE(report->ReadTemplate(dir.filePath("original.txt")));
    const std::string original = templateOf(*report, "opened.txt");
    open(*report);

    // Cancelled dialogs do nothing.
    click("cmdTemLoad");
    // With no file queued, both dialogs come back cancelled and no message is shown.
    click("cmdTemSaveAs");
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(dialogs.captions, QStringList({"装载模板文件", "保存模板文件"}));

    child<QListWidget>("cmbCollection")->setCurrentRow(2); // 页头
    dialogs.openFiles.push_back(wide);
    click("cmdTemLoad");
    EXPECT_EQ(messages.lastText(), QStringLiteral("装载模板文件成功！"));
    EXPECT_EQ(report->TemplateFile(), wide);
    EXPECT_EQ(child<QLabel>("labtemplatefile")->text(), wide);
    EXPECT_EQ(box("txtLeftMargin")->text(), "30.0");
    // The list shows both title texts, so the loaded file's added subtitle is in the report.
    EXPECT_EQ(column("lvCollection", 0), QStringList({QStringLiteral("标题"), QStringLiteral("副标题")}));

    // A file that fails half way is taken back whole and said so.
    const QString broken = dir.filePath("broken.txt");
    // The loading is expected to fail part way through this file; the report must come back
    // exactly as loaded.txt holds it.
    testing_support::writeFileBytes(broken, "[page]\nwidth=20000\nheight=20000\norient=2\nleftmargin=500\n"
                                            "topmargin=500\nrightmargin=500\nbottommargin=500\nalign=1\n");
    const std::string loaded = templateOf(*report, "loaded.txt");
    dialogs.openFiles.push_back(broken);
    click("cmdTemLoad");
    EXPECT_EQ(messages.lastText(), QStringLiteral("装载模板文件失败!"));
    EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Warning);
    // The failed load leaves both the layout and the template file name as they were before.
    EXPECT_EQ(templateOf(*report, "loaded-again.txt"), loaded);
    EXPECT_EQ(report->TemplateFile(), wide);

    // Saving: a name without suffix gets ".txt"; a folder that does not exist fails.
    dialogs.saveFiles.push_back(dir.filePath("saved"));
    click("cmdTemSaveAs");
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存模板文件成功！"));
    EXPECT_EQ(report->TemplateFile(), dir.filePath("saved.txt"));
    EXPECT_EQ(readFileBytes(dir.filePath("saved.txt")).toStdString(), loaded);
    // The folder does not exist, so saving fails and the template file name stays the last good
    // one.
    dialogs.saveFiles.push_back(dir.filePath("missing/x.txt"));
    click("cmdTemSaveAs");
    EXPECT_EQ(messages.lastText(), QStringLiteral("只在模板文件失败!"));
    EXPECT_EQ(report->TemplateFile(), dir.filePath("saved.txt"));

    // Cancel puts the layout back; the template file stays the last one chosen.
    click("cmdCancel");
    EXPECT_EQ(templateOf(*report, "after.txt"), original);
    EXPECT_EQ(report->TemplateFile(), dir.filePath("saved.txt"));
}

// A template in a folder named in GBK is loaded and saved through the dialogs as itself. Where two
// folders show the name the dialog gave, neither is taken: the window says so and the layout, the
// template file and the folders stay as they were.
TEST_F(Settings, templatesInAGbkFolderGoThroughTheDialogsAndLookAlikesAreRefused)
{
    auto report = reportWithTexts();
    report->SetMargin(1700, 1700, 1700, 1700);
    const QString shown = testing_support::plantAwkwardFolder(dir.path(), testing_support::kGbkBackupFolder);
    const QByteArray folder = QFile::encodeName(dir.path()) + "/in/" + testing_support::kGbkBackupFolder;
    templateOf(*report, "wide.txt");
    // The file is moved with the POSIX call on encoded bytes, so it lands in the GBK-named folder
    // as it is on disk.
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath("wide.txt")).constData(), (folder + "/wide.txt").constData()), 0);
    // Narrower margins make loading the file show visibly, as 30.0 in the left box.
    report->SetMargin(500, 500, 500, 500);
    open(*report);

    dialogs.openFiles.push_back(shown + QStringLiteral("/wide.txt"));
    click("cmdTemLoad");
    EXPECT_EQ(messages.lastText(), QStringLiteral("装载模板文件成功！"));
    EXPECT_EQ(box("txtLeftMargin")->text(), "30.0");
    dialogs.saveFiles.push_back(shown + QStringLiteral("/saved"));
    click("cmdTemSaveAs");
    EXPECT_EQ(messages.lastText(), QStringLiteral("保存模板文件成功！"));
    // The save went into the GBK folder itself, beside the file that was loaded.
    EXPECT_EQ(testing_support::treeOf(folder), (QList<QByteArray>{"saved.txt", "wide.txt"}));
    const QString templateFile = report->TemplateFile();
    testing_support::removePlantedFolders(dir.path());

    // Each set of look-alike folders is planted afresh and removed after its turn. Both the load
    // and the save are refused with the same-name message under the window's title; the layout,
    // the template file and the folder tree stay as they were.
    for (const testing_support::AlikeFolders& folders : testing_support::alikeFolders()) {
        SCOPED_TRACE(folders.label);
        const QString alike = testing_support::plantAlikeFolders(dir.path(), folders);
        const std::string layout = templateOf(*report, "layout.txt");
        const QList<QByteArray> before = testing_support::treeOf(QFile::encodeName(dir.path()));
        messages.clear();
        dialogs.openFiles.push_back(alike + QStringLiteral("/wide.txt"));
        click("cmdTemLoad");
        dialogs.saveFiles.push_back(alike + QStringLiteral("/saved.txt"));
        click("cmdTemSaveAs");
        EXPECT_EQ(messages.texts(),
                  QStringList({testing_support::sameNameRefusal(alike), testing_support::sameNameRefusal(alike)}));
        EXPECT_EQ(messages.messages()[0].title, window->windowTitle());
        EXPECT_EQ(templateOf(*report, "layout.txt"), layout);
        EXPECT_EQ(report->TemplateFile(), templateFile);
        EXPECT_EQ(testing_support::treeOf(QFile::encodeName(dir.path())), before);
        testing_support::removePlantedFolders(dir.path());
    }
}

TEST_F(Settings, sectionTextsAreListedAddedEditedAndDeleted)
{
    auto report = reportWithTexts();
    open(*report);
    // Column 1 shows the alignment and column 2 the font as name(size); new texts get 宋体 at 9.
    EXPECT_EQ(column("lvCollection", 0), QStringList({QStringLiteral("第一行 "), "&P/&S"}));
    EXPECT_EQ(column("lvCollection", 1), QStringList({"左", "左"}));
    EXPECT_EQ(column("lvCollection", 2), QStringList({QStringLiteral("宋体(9)"), QStringLiteral("宋体(9)")}));
    auto* texts = child<QTreeWidget>("lvCollection");
    // ForeColor 0x0000FF has red in its low byte and is shown as QColor(255, 0, 0).
    EXPECT_EQ(texts->topLevelItem(0)->foreground(0).color(), QColor(255, 0, 0));

    // 页左 lists its texts as vertical ones, and the editor then offers top and bottom.
    report->LeftSection()->GetText("l1")->Align = tyRight;
    child<QListWidget>("cmbCollection")->setCurrentRow(4);
    EXPECT_EQ(column("lvCollection", 1), QStringList({"底"}));
    EXPECT_EQ(report->LeftSection()->GetText("l1")->orient(), Portrait);
    texts->setCurrentItem(texts->topLevelItem(0));
    QStringList offered;
    withModal([&] { emit texts->itemDoubleClicked(texts->topLevelItem(0), 0); },
              [&](QWidget* modal) {
                  auto* align = modal->findChild<QComboBox*>("cmbAlign");
                  for (int i = 0; i < align->count(); ++i)
                      offered << align->itemText(i);
              });
    EXPECT_EQ(offered, QStringList({"顶对齐", "居中对齐", "底对齐"}));

    // Deleting needs a selected item and Yes.
    child<QListWidget>("cmbCollection")->setCurrentRow(0);
    // With no item selected, delete asks nothing and does nothing.
    click("cmdCollectionDelete");
    EXPECT_TRUE(messages.messages().isEmpty());
    texts->setCurrentItem(texts->topLevelItem(0));
    // With No answered, the item stays and the question asks Yes or No.
    messages.answerNext(services::MessageAnswer::No);
    click("cmdCollectionDelete");
    EXPECT_EQ(report->Header()->texts().Count(), 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("你是否要删除此项？"));
    EXPECT_EQ(messages.messages().last().buttons, services::MessageButtons::YesNo);
    texts->setCurrentItem(texts->topLevelItem(0));
    // With no answer queued, the item at row 0, key a, is deleted.
    click("cmdCollectionDelete");
    EXPECT_EQ(report->Header()->texts().Keys(), QStringList({"b"}));

    // After a deletion the new text takes the first free key, so it is never dropped.
    report->Header()->AddText("n2", textOf("two"));
    child<QListWidget>("cmbCollection")->setCurrentRow(0);
    inEditor("cmdCollectionAdd", [](frmText& editor) {
        editor.findChild<QLineEdit*>("txtString")->setText("three");
        editor.findChild<QPushButton*>("cmdConfirm")->click();
    });
    // With keys b and n2 present, the added text is stored under n3 rather than overwriting n2.
    EXPECT_EQ(report->Header()->texts().Keys(), QStringList({"b", "n2", "n3"}));
    EXPECT_EQ(column("lvCollection", 0), QStringList({"&P/&S", "two", "three"}));
    // Cancel in the editor adds nothing.
    inEditor("cmdCollectionAdd", [](frmText& editor) { editor.findChild<QPushButton*>("cmdCancel")->click(); });
    EXPECT_EQ(report->Header()->texts().Count(), 3);
}

TEST_F(Settings, theHeaderPreviewScrollsAndStepsWithinTheCutPages)
{
    // The preview scrolls in steps of 10 twips: 1005 twips over gives 100.5, which becomes 101,
    // and a header narrower than the view gives 0.
    EXPECT_EQ(frmSet::previewScrollMax(8835, 7830), 101); // 1005 twips over
    EXPECT_EQ(frmSet::previewScrollMax(8830, 7830), 100);
    EXPECT_EQ(frmSet::previewScrollMax(7000, 7830), 0);

    auto report = fixtures::report({6, 40, 3000}, A4Width, A4Height); // three columns a cut page
    // Three columns of 3000 twips fit one cut page, so six columns give two.
    ASSERT_EQ(report->cutpages(), 2);
    open(*report);
    chooseTab(2);
    // The view's width is turned into twips at 15 twips a pixel before it is compared with the
    // width of cut page 1.
    EXPECT_EQ(window->HColheader().Max(), frmSet::previewScrollMax(report->ColHeader()->GetWidth(1),
                                                                   child<QWidget>("picColHeader")->width() * 15));
    // Previous on the first cut page stays at 1, and Next stops at the last one.
    click("cmdColHeaderPre");
    EXPECT_EQ(window->headerPreviewCutPage(), 1);
    click("cmdColHeaderNxt");
    click("cmdColHeaderNxt");
    EXPECT_EQ(window->headerPreviewCutPage(), 2);
}

TEST_F(Settings, theHeaderFormatGoesToEveryCellWhichKeepsItsTextAndPlace)
{
    auto report = a4Report(2);
    open(*report);
    chooseTab(2);
    std::vector<clsText> before;
    for (int col = 1; col <= 3; ++col)
        before.push_back(*report->ColHeader()->GetText(col, 1));
    dialogs.fontsAndColors.push_back({QFont(QStringLiteral("黑体"), 11), QColor(0, 0, 255)});
    inEditor("cmdColHeader", [](frmText& editor) {
        // In the header editor the string box is hidden and the width box disabled, because only
        // the format is edited.
        EXPECT_FALSE(editor.findChild<QLineEdit*>("txtString")->isVisible());
        EXPECT_FALSE(editor.findChild<QLineEdit*>("txtWidth")->isEnabled());
        editor.findChild<QPushButton*>("cmdFont")->click();
        typeInto(editor.findChild<QLineEdit*>("txtRowHeight"), "9");
        editor.findChild<QPushButton*>("cmdConfirm")->click();
    });
    for (int col = 1; col <= 3; ++col) {
        const clsText& cell = *report->ColHeader()->GetText(col, 1);
        EXPECT_EQ(cell.FontName, QStringLiteral("黑体"));
        // The chosen QColor(0, 0, 255) is stored with blue in the high byte: 0xFF0000.
        EXPECT_EQ(cell.ForeColor, 0xFF0000);
        EXPECT_FLOAT_EQ(cell.rowheight, float(9 * 56.6928));
        EXPECT_FLOAT_EQ(cell.height, cell.rowheight);
        EXPECT_TRUE(cell.drawBorder);
        // Each cell keeps its own string, width and left position; only the format is shared.
        EXPECT_EQ(cell.stringX, before[size_t(col - 1)].stringX);
        EXPECT_EQ(cell.width, before[size_t(col - 1)].width);
        EXPECT_EQ(cell.Left, before[size_t(col - 1)].Left);
    }
}

TEST_F(Settings, aReportWithoutTableOpensAndItsFormatButtonsDoNothing)
{
    Report report;
    report.SetPrinter(A4Width, A4Height, Portrait);
    open(report);
    chooseTab(2);
    bool opened = true;
    // With no table there is nothing to format, so no editor window comes up.
    withModal([&] { click("cmdColHeader"); }, [&](QWidget* modal) { opened = modal != nullptr; });
    EXPECT_FALSE(opened);
    chooseTab(3); // nothing to list or draw
    EXPECT_EQ(child<QTreeWidget>("lvContent")->topLevelItemCount(), 0);
    withModal([&] { click("cmdContent"); }, [&](QWidget* modal) { opened = modal != nullptr; });
    EXPECT_FALSE(opened);
    click("cmdCancel");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Settings, columnFormatsAndMergeFlags)
{
    auto report = reportWithTexts();
    open(*report);
    chooseTab(3);
    EXPECT_EQ(column("lvContent", 0), QStringList({"H1", "H2", "H3"}));
    EXPECT_EQ(column("lvContent", 2), QStringList({"否", "是", "否"}));
    auto* columns = child<QTreeWidget>("lvContent");
    auto* merge = child<QCheckBox>("chkMerge");
    EXPECT_EQ(columns->currentItem(), columns->topLevelItem(0));
    EXPECT_FALSE(merge->isChecked());
    columns->setCurrentItem(columns->topLevelItem(1));
    EXPECT_TRUE(merge->isChecked());

    // Checking column 3 stores it, relists and selects column 1 again.
    columns->setCurrentItem(columns->topLevelItem(2));
    // Checking a column stores its merge flag, relists the columns and selects column 1 again. The
    // box then follows column 1.
    merge->click();
    EXPECT_TRUE(report->Content()->GetMergeCol(3));
    EXPECT_EQ(column("lvContent", 2), QStringList({"否", "是", "是"}));
    EXPECT_EQ(columns->currentItem(), columns->topLevelItem(0));
    EXPECT_FALSE(merge->isChecked());

    const float left2 = report->Content()->GetColText(2)->Left;
    columns->setCurrentItem(columns->topLevelItem(1));
    inEditor("cmdContent", [](frmText& editor) {
        editor.findChild<QComboBox*>("cmbAlign")->setCurrentIndex(2);
        typeInto(editor.findChild<QLineEdit*>("txtRowHeight"), "7");
        editor.findChild<QPushButton*>("cmdConfirm")->click();
    });
    const auto format = report->Content()->GetColText(2);
    EXPECT_EQ(format->Align, tyRight);
    EXPECT_NEAR(format->Left, left2, 0.01); // laid out again after the edit
    EXPECT_TRUE(format->drawBorder);
    // 3000 twips is 52.917 mm, which the editor keeps as 52.9; on OK it becomes 52.9 × 56.6928
    // twips.
    EXPECT_FLOAT_EQ(format->width, float(52.9 * 56.6928)); // 3000 twips to the editor's tenth of a mm
    for (int col = 1; col <= 3; ++col)
        EXPECT_FLOAT_EQ(report->Content()->GetColText(col)->rowheight, float(7 * 56.6928)) << col;
    EXPECT_EQ(column("lvContent", 1)[1], "右");
}

TEST_F(Settings, thePreviewOpensSettingsAndRedrawsAfterwards)
{
    auto report = a4Report(3);
    auto preview = openPreview(*report);
    QString shown;
    QWidget* owner = nullptr;
    withModal([&] { preview->findChild<QAction*>("set")->trigger(); },
              [&](QWidget* modal) {
                  ASSERT_NE(modal, nullptr);
                  shown = modal->objectName();
                  owner = modal->parentWidget();
                  typeInto(modal->findChild<QLineEdit*>("txtHeight"), "150");
                  // A height of 150 mm makes each page shorter, so the report needs more than its
                  // three pages.
                  modal->findChild<QPushButton*>("cmdConfirm")->click();
              });
    EXPECT_EQ(shown, "frmSet");
    // The settings window opens with the preview as its parent, and the preview's status line is
    // refreshed from the report afterwards.
    EXPECT_EQ(owner, preview.get());
    EXPECT_EQ(preview->findChild<QLabel*>("labInfo")->text(),
              frmPreview::pageStatus(report->width(), report->height(), report->pages(), report->cutpages()));
    EXPECT_GT(report->pages(), 3);
}

} // namespace
