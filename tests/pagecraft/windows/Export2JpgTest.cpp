// The image export dialog: its lists, the folder checks and the folder picker, the order of the
// page parts with the progress after each, BMP at half size, and the refusals with their messages.
// Files are written by the real export into a temporary folder and read back.
#include "PreviewFixtures.h"
#include "pagecraft/windows/flatProgressBar.h"
#include "pagecraft/windows/frmExport2Jpg.h"
#include "tests/support/ChosenFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace pagecraft;
using namespace preview_fixtures;

namespace {

// Records, at every paint of the progress bar, its value and the files in the folder by then.
class ProgressLog : public QObject
{
public:
    ProgressLog(flatProgressBar* bar, QString folder) : m_bar(bar), m_folder(std::move(folder))
    {
        bar->installEventFilter(this);
    }
    struct Step
    {
        int value;
        QStringList files;
        bool operator==(const Step&) const = default;
    };
    // The steps with repeated paints of the same state left out.
    std::vector<Step> distinct() const
    {
        std::vector<Step> out;
        for (const Step& step : m_steps)
            if (out.empty() || !(out.back() == step))
                out.push_back(step);
        return out;
    }
    int paintsAt(int value) const
    {
        return int(std::count_if(m_steps.begin(), m_steps.end(), [value](const Step& s) { return s.value == value; }));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint)
            m_steps.push_back({m_bar->Value(), QDir(m_folder).entryList(QDir::Files, QDir::Name)});
        return false;
    }

private:
    flatProgressBar* m_bar;
    QString m_folder;
    std::vector<Step> m_steps;
};

class ImageDialog : public ::testing::Test
{
protected:
    QComboBox* combo(const char* name) { return dialog->findChild<QComboBox*>(name); }
    QLineEdit* box(const char* name) { return dialog->findChild<QLineEdit*>(name); }
    flatProgressBar* progress() { return dialog->findChild<flatProgressBar*>("prg"); }
    void open(Report& report)
    {
        dialog = std::make_unique<frmExport2Jpg>(&report);
        dialog->show();
        // The bar paints only on a window that is on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void setRange(const QString& pageFrom, int cutFrom, int pageTo, int cutTo)
    {
        combo("cmbPageFrom")->setEditText(pageFrom);
        combo("cmbCutPageFrom")->setEditText(QString::number(cutFrom));
        combo("cmbPageTo")->setEditText(QString::number(pageTo));
        combo("cmbCutPageTo")->setEditText(QString::number(cutTo));
    }
    void exportTo(const QString& folder)
    {
        box("txtPath")->setText(folder);
        dialog->findChild<QPushButton*>("cmdExport")->click();
    }
    QStringList files() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir out;
    testing_support::ScriptedMessages messages;
    testing_support::ScriptedDialogs dialogs;
    std::unique_ptr<frmExport2Jpg> dialog;
};

TEST_F(ImageDialog, loadsTheRangeRowsAndTheScale)
{
    auto report = narrowReport(4);
    open(*report);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("输出到图形"));
    EXPECT_EQ(combo("cmbPageFrom")->count(), 4);
    EXPECT_EQ(combo("cmbPageTo")->currentText(), "4");
    EXPECT_EQ(combo("cmbCutPageFrom")->currentText(), "1");
    EXPECT_EQ(combo("cmbCutPageTo")->currentText(), "3");
    EXPECT_EQ(combo("cmbCutPageTo")->count(), 3);
    EXPECT_EQ(box("txtRate")->text(), "100");
    EXPECT_EQ(box("txtPath")->text(), "");
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("chkType")->isChecked());
    EXPECT_FALSE(progress()->isVisible());
}

TEST_F(ImageDialog, aFolderThatIsNoneIsRefusedWithItsTextSelected)
{
    auto report = narrowReport(2);
    open(*report);
    QFile file(out.filePath("plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& path : {QString(), file.fileName(), out.filePath("missing")}) {
        messages.clear();
        exportTo(path);
        ASSERT_EQ(messages.texts(), QStringList({QStringLiteral("文件夹不合法！")})) << path.toStdString();
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("输出到图形"));
        EXPECT_EQ(box("txtPath")->selectedText(), path);
        EXPECT_FALSE(progress()->isVisible());
    }
    EXPECT_EQ(files(), QStringList({"plain.txt"}));
}

TEST_F(ImageDialog, thePickerFillsTheFolderAndACancelKeepsIt)
{
    auto report = narrowReport(2);
    open(*report);
    const QString chosen = out.filePath(QStringLiteral("图形输出"));
    dialogs.directories.push_back(chosen);
    dialog->findChild<QPushButton*>("cmdView")->click();
    EXPECT_EQ(box("txtPath")->text(), chosen);
    QTest::keyClick(dialog->findChild<QPushButton*>("cmdView"), Qt::Key_Return); // Enter on the button; cancelled
    EXPECT_EQ(box("txtPath")->text(), chosen);
    EXPECT_EQ(box("txtPath")->selectedText(), chosen);
    EXPECT_EQ(dialogs.captions, QStringList(2, QStringLiteral("请选择要输出图形的文件夹")));
}

// The picker gives a folder named in GBK as itself and the images land in it. Where two folders
// show the name the dialog gave, neither is taken: the picker says so, the box keeps its text and
// nothing is written.
TEST_F(ImageDialog, thePickerFindsAGbkFolderAndRefusesTwoThatShowAlike)
{
    auto report = narrowReport(1);
    open(*report);
    setRange("1", 1, 1, 1);
    const QString shown = testing_support::plantAwkwardFolder(out.path(), testing_support::kGbkBackupFolder);
    dialogs.directories.push_back(shown);
    dialog->findChild<QPushButton*>("cmdView")->click();
    dialog->findChild<QPushButton*>("cmdExport")->click();
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("输出图形文件成功！")}));
    EXPECT_EQ(testing_support::treeOf(QFile::encodeName(out.path())),
              testing_support::expectedTree(testing_support::kGbkBackupFolder, {"1_1.jpg"}));
    testing_support::removePlantedFolders(out.path());

    for (const testing_support::AlikeFolders& folders : testing_support::alikeFolders()) {
        SCOPED_TRACE(folders.label);
        const QString alike = testing_support::plantAlikeFolders(out.path(), folders);
        const QList<QByteArray> before = testing_support::treeOf(QFile::encodeName(out.path()));
        box("txtPath")->clear();
        messages.clear();
        dialogs.directories.push_back(alike);
        dialog->findChild<QPushButton*>("cmdView")->click();
        EXPECT_EQ(box("txtPath")->text(), QString());
        dialog->findChild<QPushButton*>("cmdExport")->click();
        EXPECT_EQ(messages.texts(),
                  QStringList({testing_support::sameNameRefusal(alike), QStringLiteral("文件夹不合法！")}));
        EXPECT_EQ(messages.messages()[0].title, QStringLiteral("输出到图形"));
        EXPECT_EQ(testing_support::treeOf(QFile::encodeName(out.path())), before);
        testing_support::removePlantedFolders(out.path());
    }
}

TEST_F(ImageDialog, writesThePartsOfTheRangeInOrderWithTheBarCountingPages)
{
    auto report = narrowReport(3);
    ASSERT_EQ(report->cutpages(), 3);
    open(*report);
    setRange("1", 2, 2, 1);
    box("txtPrefix")->setText("p");
    ProgressLog log(progress(), out.path());
    exportTo(out.path());

    ASSERT_EQ(messages.texts(), QStringList({QStringLiteral("输出图形文件成功！")}));
    EXPECT_EQ(messages.messages()[0].icon, services::MessageIcon::Information);
    EXPECT_EQ(files(), QStringList({"p1_2.jpg", "p1_3.jpg", "p2_1.jpg"}));
    using Step = ProgressLog::Step;
    const std::vector<Step> expected = {{50, {}},
                                        {50, {"p1_2.jpg"}},
                                        {50, {"p1_2.jpg", "p1_3.jpg"}},
                                        {100, {"p1_2.jpg", "p1_3.jpg", "p2_1.jpg"}}};
    EXPECT_EQ(log.distinct(), expected);
    EXPECT_GE(log.paintsAt(50), 3);  // one per cut page of page 1, skipped or written
    EXPECT_GE(log.paintsAt(100), 3); // and of page 2
    EXPECT_FALSE(progress()->isVisible());

    // The image is the page part as printed: 6000 x 600 twips at 96 dpi, white around dark text.
    const QImage part(out.filePath("p1_2.jpg"));
    ASSERT_EQ(part.size(), QSize(400, 40));
    EXPECT_GT(qGray(part.pixel(0, 0)), 240);
    bool dark = false;
    for (int x = 0; x < part.width() && !dark; ++x)
        for (int y = 0; y < part.height() && !dark; ++y)
            dark = qGray(part.pixel(x, y)) < 100;
    EXPECT_TRUE(dark);
}

TEST_F(ImageDialog, bitmapsAtHalfScaleLeaveNoJpeg)
{
    auto report = narrowReport(1);
    open(*report);
    dialog->findChild<QCheckBox*>("chkType")->setChecked(true);
    box("txtRate")->setText("50");
    box("txtPrefix")->setText(QStringLiteral("页"));
    exportTo(out.path());
    EXPECT_EQ(files(), QStringList({QStringLiteral("页1_1.bmp"), QStringLiteral("页1_2.bmp"), QStringLiteral("页1_3.bmp")}));
    EXPECT_EQ(QImage(out.filePath(QStringLiteral("页1_3.bmp"))).size(), QSize(200, 20));
}

TEST_F(ImageDialog, aRelativeFolderIsTheOneCheckedAndWrittenTo)
{
    auto report = narrowReport(1);
    open(*report);
    ASSERT_TRUE(QDir(out.path()).mkdir("sub"));
    const QString before = QDir::currentPath();
    QDir::setCurrent(out.path());
    setRange("1", 1, 1, 1);
    exportTo("sub");
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(out.filePath("sub")).entryList(QDir::Files), QStringList({"1_1.jpg"}));
}

TEST_F(ImageDialog, refusalsAndEmptyRanges)
{
    auto report = narrowReport(3);
    open(*report);
    struct Case { QString pageFrom; int cutFrom; int pageTo; int cutTo; QString prefix; QStringList shown; };
    const Case cases[] = {
        {"3", 1, 2, 3, "", {}},                                                // pages reversed: nothing
        {"2", 3, 2, 1, "", {}},                                                // one page, cut pages reversed
        {"1", 1, 1, 1, "a/b", {QStringLiteral("输出到图形文件错误！")}},          // a prefix the engine refuses
        {"x", 1, 1, 1, "", {QStringLiteral("发生不明错误！")}},                   // no number
    };
    for (const Case& c : cases) {
        messages.clear();
        setRange(c.pageFrom, c.cutFrom, c.pageTo, c.cutTo);
        box("txtPrefix")->setText(c.prefix);
        exportTo(out.path());
        EXPECT_EQ(messages.texts(), c.shown) << c.pageFrom.toStdString() << c.prefix.toStdString();
        EXPECT_TRUE(files().isEmpty());
    }
    // After the refused prefix the bar stays where it stopped.
    EXPECT_TRUE(progress()->isVisible());
}

} // namespace
