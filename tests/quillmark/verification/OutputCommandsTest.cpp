// 导出XML and 打印 of the entry window: their refusals in order, the run on a snapshot with the lists,
// file commands and closing unavailable until it ends, the messages, and the window usable again.
#include "platform/services/DialogService.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/verification/VerificationXml.h"
#include "tests/quillmark/verification/EntryFixture.h"
#include "tests/support/ChosenFolders.h"
#include "tests/support/CupsPdf.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace entry_testing;
using namespace testing_support;
using services::MessageIcon;

namespace {

// The controls a run of 导出XML or 打印 is expected to disable. look() and disabledRunControls() walk
// this list in order, and the tests compare a disabled count with its size, seven, so every name
// here must be disabled while a run is in progress.
const char* const kRunControls[] = {"cmdnew", "cmdDel", "Cmddcxml", "Cmdprint", "cmdExit", "ListView1", "lvwTable"};

// What the window looked like while a message box or the print dialog was up.
struct Moment
{
    // Names from kRunControls that were found disabled, in the array's order.
    QStringList disabled;
    // True when close() left the window visible, which the tests expect while a run is in
    // progress.
    bool stillOpenAfterClose = false;
};

// Each test starts with two verification files and the administrator as the current user. kFile
// holds two records, the second of type 定额发票, and kOther holds one.
class OutputCommands : public EntryWindow
{
protected:
    void SetUp() override
    {
        EntryWindow::SetUp();
        quillmark::CurrentUser = QStringLiteral("系统管理员");
        addFile(kFile);
        addRecord(kFile, QStringLiteral("5"), 100.5, QStringLiteral("00000001"));
        // This is the second row of kFile, so deleting its type makes a run stop on row 2.
        addRecord(kFile, QStringLiteral("3"), 0, QStringLiteral("00000100"), QStringLiteral("定额发票"));
        addFile(kOther);
        addRecord(kOther, QStringLiteral("1"), 1, QStringLiteral("00000200"));
    }

    // Notes which run controls are disabled and tries to close the window.
    Moment look()
    {
        Moment moment;
        for (const char* name : kRunControls)
            if (!child<QWidget>(name)->isEnabled())
                moment.disabled << QString::fromLatin1(name);
        // Calling close() does no harm only during a run, when the window refuses it. At any other
        // time this would really close the window, so look() belongs inside the message and dialog
        // callbacks.
        window()->close();
        moment.stillOpenAfterClose = window()->isVisible();
        return moment;
    }
    // The same scan as look() without the close attempt, for checking the window after a run.
    QStringList disabledRunControls() const
    {
        QStringList out;
        for (const char* name : kRunControls)
            if (!child<QWidget>(name)->isEnabled())
                out << QString::fromLatin1(name);
        return out;
    }
    QString exportPath() const { return out.filePath(QStringLiteral("440100123456789_201404.xml")); }
    // Builds one string from the ZT marks, with '-' for NULL: the verification files in ID order,
    // a '|', then every Invoice row in ID order. With the SetUp data, "1-|11-" means kFile and
    // both its records are marked 1, while kOther and its record stay NULL.
    QString marks()
    {
        const auto rows = query(QStringLiteral("SELECT ifnull(ZT, '-') FROM YJWJM ORDER BY ID"));
        const auto records = query(QStringLiteral("SELECT ifnull(ZT, '-') FROM Invoice ORDER BY ID"));
        QString text;
        // The literal "|" row only separates the results of the two queries.
        for (const auto& row : rows + QList<QVariantList>{{"|"}} + records)
            text += row[0].toString();
        return text;
    }

    const QString kFile = QStringLiteral("20140401080000");
    const QString kOther = QStringLiteral("20140402080000");
    // Queued directories and print targets answer the window's dialogs in turn, and captions
    // records each dialog shown. With nothing queued, the folder dialog acts as cancelled.
    ScriptedDialogs dialogs;
    // Starts empty, so a test can check that a refused or failed run wrote nothing there.
    QTemporaryDir out;
};

// A message service that records messages and looks at the window while one is up.
class LookingMessages final : public services::MessageService
{
public:
    // Installs itself for its lifetime and uninstalls in the destructor, so a test scopes it to
    // the run it watches.
    explicit LookingMessages(std::function<void()> look) : m_look(std::move(look)) { install(this); }
    ~LookingMessages() override { install(nullptr); }
    // Records the text, then runs the look callback while the run is still in progress. It always
    // answers Ok.
    services::MessageAnswer show(QWidget*, const QString& text, const QString&, MessageIcon, services::MessageButtons) override
    {
        texts << text;
        m_look();
        return services::MessageAnswer::Ok;
    }
    QStringList texts;

private:
    std::function<void()> m_look;
};

TEST_F(OutputCommands, exportRefusalsComeInOrderAndChangeNothing)
{
    openEntry();
    newFileAt(QDateTime(kToday, QTime(9, 0)));
    messages.clear();
    // newFileAt made a third, empty file, so the YJWJM part of marks() below has three entries.
    button("Cmddcxml")->click(); // a file without records
    chooseFile(kFile);
    button("Cmddcxml")->click(); // the folder dialog cancelled
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("没有发票验旧信息，无法导出XML文件！")}));
    // Only one caption: the click on the empty file was refused before the folder dialog, and the
    // second click opened it once.
    EXPECT_EQ(dialogs.captions.size(), 1);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Information);
    // Three files and three records, all still NULL: a refusal or a cancelled dialog marks
    // nothing.
    EXPECT_EQ(marks(), QStringLiteral("---|---"));
}

TEST_F(OutputCommands, theOperatorWithoutTheExportRightIsToldSoFirst)
{
    addLegacyUser(QStringLiteral("无权者"), QStringLiteral("pw"));
    quillmark::CurrentUser = QStringLiteral("无权者");
    openEntry();
    // The right is checked before the file choice: no file is chosen yet, and this message still
    // comes.
    button("Cmddcxml")->click();
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("您没有税局文件导出的权限！")}));
    button("cmdExit")->click();
    openEntry();
    messages.clear();
    // The user is switched after the window opened, and the next click passes the right check, so
    // the right is read at click time.
    quillmark::CurrentUser = QStringLiteral("系统管理员");
    button("Cmddcxml")->click();
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("您还没有选择要导出XML文件的发票验旧文件名！")}));
    EXPECT_TRUE(dialogs.captions.isEmpty());
}

TEST_F(OutputCommands, exportWritesTheListedRecordsMarksTheFileAndSaysSo)
{
    openEntry();
    chooseFile(kFile);
    messages.clear();
    // Filling the inputs first lets the test show that they are cleared once the run ends.
    type(Entry{});
    dialogs.directories.push_back(out.path());
    button("Cmddcxml")->click();

    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("导出XML文件成功！")}));
    const QByteArray written = readFileBytes(exportPath());
    QList<QStringList> rows;
    for (int row = 0; row < 2; ++row)
        rows << rowTexts(row).mid(1);
    EXPECT_EQ(written, quillmark::verificationXml(rows, {"01", "02"}));
    // The second record's zero amount is written with two decimals.
    EXPECT_TRUE(written.contains("<fpqshm>00000100</fpqshm><fpzzhm>00000099</fpzzhm><kpje>0.00</kpje>"));
    EXPECT_EQ(marks(), QStringLiteral("1-|11-"));
    // The chosen folder is remembered with a trailing slash added.
    EXPECT_EQ(quillmark::ExportDir, out.path() + QStringLiteral("/"));
    // The window is usable again, its inputs cleared.
    EXPECT_TRUE(disabledRunControls().isEmpty());
    EXPECT_TRUE(box("Txtfs")->isEnabled());
    EXPECT_TRUE(box("Txtfs")->text().isEmpty());
    EXPECT_EQ(child<QLabel>("Panel1")->text(), QStringLiteral("就绪"));
    EXPECT_EQ(records()->topLevelItemCount(), 2);
}

TEST_F(OutputCommands, aMissingTypeStopsTheRunWhileTheWindowCannotCloseOrChangeFile)
{
    // Removes the type of kFile's second record, so the run gets past the first row and fails on
    // the second.
    execute(QStringLiteral("DELETE FROM FPZL WHERE FPZL = '定额发票'"));
    openEntry();
    chooseFile(kFile);
    dialogs.directories.push_back(out.path());
    Moment moment;
    QString status;
    {
        // Captures the status text and the window state at the moment the failure message is up.
        LookingMessages looking([&] {
            status = child<QLabel>("Panel1")->text();
            moment = look();
        });
        button("Cmddcxml")->click();
        EXPECT_EQ(looking.texts, (QStringList{QStringLiteral("没有找到对应的发票种类代码！")}));
    }
    // Shows that the run had reached row 2 when it stopped.
    EXPECT_EQ(status, QStringLiteral("正在生成第2条数据，请稍候..."));
    EXPECT_EQ(moment.disabled.size(), int(std::size(kRunControls)));
    EXPECT_TRUE(moment.stillOpenAfterClose);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(disabledRunControls().isEmpty());
    EXPECT_EQ(child<QLabel>("Panel1")->text(), QStringLiteral("就绪"));
    // Nothing is written when a row fails, not even a partial file.
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_EQ(marks(), QStringLiteral("--|---"));
}

TEST_F(OutputCommands, aFailedWriteIsReportedAndTheWindowIsUsableAgain)
{
    // A folder with the export's file name makes writing the file fail.
    QDir(out.path()).mkdir(QStringLiteral("440100123456789_201404.xml"));
    openEntry();
    chooseFile(kFile);
    messages.clear();
    // A trailing slash here still leads to the same file in the same folder.
    dialogs.directories.push_back(out.path() + QStringLiteral("/"));
    button("Cmddcxml")->click();
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("导出XML文件失败！\n")));
    EXPECT_TRUE(disabledRunControls().isEmpty());
    EXPECT_EQ(marks(), QStringLiteral("--|---"));
}

// The XML and the sheet printed into a PDF file land in exactly the folder chosen, whatever its
// name holds; no folder is made.
TEST_F(OutputCommands, theXmlAndTheSheetLandInExactlyTheChosenFolder)
{
    openEntry();
    chooseFile(kFile);
    const QByteArray xmlName = "440100123456789_201404.xml";
    // Each awkward folder gets its own base, so its tree can be compared on its own.
    for (const AwkwardFolder& folder : awkwardFolders()) {
        SCOPED_TRACE(folder.label);
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString chosen = plantAwkwardFolder(base.path(), folder.name);
        messages.clear();
        dialogs.directories.push_back(chosen);
        button("Cmddcxml")->click();
        services::PrintTarget pdf;
        pdf.pdfPath = chosen + QStringLiteral("/sheet.pdf");
        dialogs.printTargets.push_back(pdf);
        button("Cmdprint")->click();
        EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("导出XML文件成功！")}));
        // The tree must hold exactly the planted folder with the two files: nothing is written
        // elsewhere and no folder is created.
        EXPECT_EQ(treeOf(QFile::encodeName(base.path())), expectedTree(folder.name, {xmlName, "sheet.pdf"}));

        const QString opened = openedFolder(base.path(), folder.name);
        QXmlStreamReader xml(readFileBytes(opened + u'/' + QString::fromLatin1(xmlName)));
        int numbers = 0;
        // Counts fpqshm start elements, one per record of kFile, so two. hasError below then shows
        // that the file parsed to its end.
        while (!xml.atEnd())
            numbers += xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("fpqshm");
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_EQ(numbers, 2);
        EXPECT_TRUE(pdfPageText(opened + QStringLiteral("/sheet.pdf"), 1).contains(QStringLiteral("发票验旧表")));
    }
}

// The print dialog that looks at the window and then prints into a PDF file (or cancels).
class LookingDialog final : public services::DialogService
{
public:
    // Installs itself for its lifetime. Every dialog but printTarget answers empty, which the
    // window treats as a cancel.
    explicit LookingDialog(std::function<void()> look) : m_look(std::move(look)) { install(this); }
    ~LookingDialog() override { install(nullptr); }
    QString pdfPath; // empty: cancel
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> color(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<services::FontAndColor> fontAndColor(QWidget*, const QString&, const services::FontAndColor&) override
    {
        return std::nullopt;
    }
    bool printSetup(QWidget*, QPrinter&) override { return false; }
    // Looks at the window while the dialog is up. It then keeps the preset but clears the printer
    // name and sets the PDF path, so the sheet goes to a file. An empty pdfPath returns nullopt,
    // which is a cancel.
    std::optional<services::PrintTarget> printTarget(QWidget*, const services::PrintTarget& preset) override
    {
        m_look();
        if (pdfPath.isEmpty())
            return std::nullopt;
        services::PrintTarget target = preset;
        target.printerName.clear();
        target.pdfPath = pdfPath;
        return target;
    }

private:
    std::function<void()> m_look;
};

TEST_F(OutputCommands, printRefusesWithoutAFileOrRecordsThenPrintsTheSheet)
{
    openEntry();
    button("Cmdprint")->click();
    newFileAt(QDateTime(kToday, QTime(9, 0)));
    button("Cmdprint")->click();
    chooseFile(kFile);
    // Both refusals come in order: no file chosen, then the new file that has no records.
    EXPECT_EQ(messageTexts(), (QStringList{QStringLiteral("您还没有选择要打印的发票验旧文件名！"),
                                           QStringLiteral("没有发票验旧信息，无法进行打印！")}));
    messages.clear();

    Moment moment;
    // Installed after the refusals, so only the real print run reaches it.
    LookingDialog dialog([&] { moment = look(); });
    dialog.pdfPath = out.filePath(QStringLiteral("sheet.pdf"));
    button("Cmdprint")->click();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(moment.disabled.size(), int(std::size(kRunControls)));
    EXPECT_TRUE(moment.stillOpenAfterClose);
    EXPECT_TRUE(disabledRunControls().isEmpty());
    const QString text = pdfPageText(dialog.pdfPath, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("发票验旧表")));
    EXPECT_TRUE(text.contains(QStringLiteral("填表日期：2014-04-20")));
    EXPECT_TRUE(text.contains(QStringLiteral("00000100")));
    // 100.5 plus the second record's 0 gives this total.
    EXPECT_TRUE(text.contains(QStringLiteral("100.50"))); // the total amount
    EXPECT_EQ(marks(), QStringLiteral("---|---"));        // printing marks nothing

    // Cancelled: nothing more is printed.
    QFile::remove(dialog.pdfPath);
    dialog.pdfPath.clear();
    button("Cmdprint")->click();
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    EXPECT_TRUE(messageTexts().isEmpty());
}

} // namespace
