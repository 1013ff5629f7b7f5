/*
 * Drives the taxpayer details window frmCompanyInfo end to end: each test builds the window, types
 * into its three line edits by object name, presses OK, Enter or Esc, and then checks two things,
 * the messages ScriptedMessages recorded and what reached the COMPAYINFO section of the settings
 * file. SetUp points the program folder at a new temporary directory, so every test starts without
 * a settings file, and installs Enter navigation before any window exists. TearDown clears that
 * folder setting again. The validation tests cover byte limits, blank values, text the file cannot
 * hold and failed writes; each expects the window to stay open with the offending box focused.
 */
#include "quillmark/admin/frmCompanyInfo.h"

#include "platform/codepage/Gbk.h"
#include "quillmark/common/EnterNavigation.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/ProgramFolder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using quillmark::frmCompanyInfo;

// Section the window reads and writes, spelled exactly as stored.
const QString kSection = QStringLiteral("COMPAYINFO");

// Builds test strings of a given length: repeated("汉", 50) gives 50 characters, which the limit
// checks count as 100 bytes.
QString repeated(const QString& piece, int times) { return piece.repeated(times); }

class TaxpayerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid temporary directory every settings path below would be meaningless, so
        // the test stops here.
        ASSERT_TRUE(folder.isValid());
        // IniFilePath, ReadIni and WriteIni resolve against this folder, so all settings land in
        // the temporary directory.
        quillmark::setProgramFolder(folder.path());
        // Installed before any window is built; the Return-key tests below depend on it.
        quillmark::installEnterNavigation();
    }
    // Clears the folder setting so nothing later resolves settings paths against the directory
    // QTemporaryDir removes.
    void TearDown() override { quillmark::setProgramFolder(QString()); }

    // Returns null when no line edit has that object name; callers use the result directly.
    static QLineEdit* box(frmCompanyInfo& window, const char* name)
    {
        return window.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // From the first test: Txtqyname is saved as QYNAME, Txtsh as SH, and TxtCompanyName as
    // MDNAME, the handler's signature.
    static void fill(frmCompanyInfo& window, const QString& name, const QString& id, const QString& handler)
    {
        box(window, "Txtqyname")->setText(name);
        box(window, "Txtsh")->setText(id);
        box(window, "TxtCompanyName")->setText(handler);
    }
    static void pressOK(frmCompanyInfo& window) { window.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click(); }
    static QString saved(const char* key) { return quillmark::ReadIni(kSection, QString::fromLatin1(key), QStringLiteral("<none>")); }

    // Fresh for each test, and removed with everything in it when the fixture is destroyed.
    QTemporaryDir folder;
    // Records the message boxes the window raises, so tests can read their text, title and icon.
    testing_support::ScriptedMessages messages;
};

TEST_F(TaxpayerWindow, OpensEmptyWithTheFocusInTheHandlerBoxAndSavesANewSection)
{
    frmCompanyInfo window;
    window.show();
    // Focus checks only hold once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(box(window, "TxtCompanyName")->hasFocus());
    EXPECT_EQ(box(window, "Txtqyname")->text(), QString());
    // maxLength counts characters, so 51 Chinese characters fit in the box; only the byte check on
    // OK rejects them.
    EXPECT_EQ(box(window, "Txtqyname")->maxLength(), 100);
    EXPECT_EQ(box(window, "Txtsh")->maxLength(), 20);
    fill(window, QStringLiteral("某某商贸有限公司"), QStringLiteral("440100123456789"), QStringLiteral("王五"));
    pressOK(window);
    // No message means every check passed and the write succeeded; the window then hides itself.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(saved("QYNAME"), QStringLiteral("某某商贸有限公司"));
    EXPECT_EQ(saved("SH"), QStringLiteral("440100123456789"));
    EXPECT_EQ(saved("MDNAME"), QStringLiteral("王五"));
}

TEST_F(TaxpayerWindow, TabRunsFromTheHandlerUpToTheNameThenTheButtons)
{
    frmCompanyInfo window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Starting from the handler box, four Tab presses visit the other four widgets.
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("TxtCompanyName"), QStringLiteral("Txtsh"), QStringLiteral("Txtqyname"),
                                  QStringLiteral("CmdOK"), QStringLiteral("Cmdcancel")}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("纳税人基本信息设置"));
}

struct CheckCase
{
    QString name;
    QString id;
    QString handler;
    QString message; // empty: accepted
    // Object name of the box expected to hold focus after the message; null for accepted cases.
    const char* focus;
    // Whether that box's whole text should be selected: true for over-long values, false for blank
    // ones.
    bool selected;
};

TEST_F(TaxpayerWindow, ChecksEachValueAtItsByteLimit)
{
    const QString zh = QStringLiteral("汉");
    const QString okName = QStringLiteral("公司");
    const QString okId = QStringLiteral("123");
    const QString okHandler = QStringLiteral("李");
    const QString nameTooLong = QStringLiteral("企业名称最多为100个字符或50个汉字，请检查后重新输入");
    const QString idTooLong = QStringLiteral("税号最多为20个字符或10个汉字，请检查后重新输入");
    const QString handlerTooLong = QStringLiteral("经办人签名最多为20个字符或10个汉字，请检查后重新输入");
    // Limits are in bytes, with each Chinese character counting two. 50 汉 is 100 bytes and passes,
    // 51 is 102 and fails, and 99 'a' plus 汉 is 101 and fails although it is only 100 characters.
    // Values of only blanks count as missing, yet a leading space plus ten 汉 is 21 bytes and too
    // long, so length is measured on the untrimmed text.
    const QList<CheckCase> cases = {
        {repeated(zh, 50), okId, okHandler, QString(), nullptr, false},
        {repeated(QStringLiteral("a"), 100), okId, okHandler, QString(), nullptr, false},
        {repeated(zh, 51), okId, okHandler, nameTooLong, "Txtqyname", true},
        {repeated(QStringLiteral("a"), 99) + zh, okId, okHandler, nameTooLong, "Txtqyname", true},
        {QStringLiteral("   "), okId, okHandler, QStringLiteral("请输入企业名称！"), "Txtqyname", false},
        {okName, repeated(QStringLiteral("1"), 20), okHandler, QString(), nullptr, false},
        {okName, repeated(zh, 10), okHandler, QString(), nullptr, false},
        {okName, repeated(zh, 11), okHandler, idTooLong, "Txtsh", true},
        {okName, repeated(QStringLiteral("1"), 19) + zh, okHandler, idTooLong, "Txtsh", true},
        {okName, QStringLiteral("  "), okHandler, QStringLiteral("请输入税号！"), "Txtsh", false},
        {okName, okId, repeated(zh, 10), QString(), nullptr, false},
        {okName, okId, repeated(QStringLiteral("b"), 20), QString(), nullptr, false},
        {okName, okId, QStringLiteral(" ") + repeated(zh, 10), handlerTooLong, "TxtCompanyName", true},
        {okName, okId, QString(), QStringLiteral("请输入经办人签名！"), "TxtCompanyName", false},
        // The first failing check wins.
        {QString(), QString(), QString(), QStringLiteral("请输入企业名称！"), "Txtqyname", false},
    };
    for (const CheckCase& c : cases) {
        // Each case starts without a settings file, so a rejected case must leave QYNAME absent.
        QFile::remove(quillmark::IniFilePath());
        messages.clear();
        frmCompanyInfo window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        fill(window, c.name, c.id, c.handler);
        pressOK(window);
        // Identifies the case in failure output.
        const std::string label = (c.name + u'|' + c.id + u'|' + c.handler).toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << label;
            EXPECT_EQ(saved("QYNAME"), c.name) << label;
            EXPECT_EQ(saved("MDNAME"), c.handler) << label;
            continue;
        }
        // Stops here so that lastText and last() below never read an empty list.
        ASSERT_EQ(messages.messages().size(), 1) << label;
        EXPECT_EQ(messages.lastText(), c.message) << label;
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("提示"));
        EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Information);
        EXPECT_TRUE(window.isVisible()) << label;
        EXPECT_TRUE(box(window, c.focus)->hasFocus()) << label;
        EXPECT_EQ(box(window, c.focus)->hasSelectedText(), c.selected) << label;
        if (c.selected) {
            EXPECT_EQ(box(window, c.focus)->selectedText(), box(window, c.focus)->text()) << label;
        }
        // Nothing is written on rejection, not even the fields that passed.
        EXPECT_EQ(saved("QYNAME"), QStringLiteral("<none>")) << label;
    }
}

TEST_F(TaxpayerWindow, RefusesTextThatCannotBeStoredAndKeepsWhatIsStored)
{
    const auto unstorable = [](const char* what) {
        return QString::fromUtf8(what) + QStringLiteral("中有换行或无法保存的字符（如表情符号），请检查后重新输入");
    };
    struct Case
    {
        QString name;
        QString id;
        QString handler;
        QString message;
        const char* focus;
    };
    const QString ok = QStringLiteral("公司");
    // A line break would let a value start a new line or a new section in the file, as the
    // injected [COMPAYINFO] header shows; the emoji and the other cases hold characters the window
    // refuses as unstorable.
    const QList<Case> cases = {
        {QStringLiteral("某某\n[COMPAYINFO]"), QStringLiteral("1"), ok, unstorable("企业名称"), "Txtqyname"},
        {QStringLiteral("某某\r"), QStringLiteral("1"), ok, unstorable("企业名称"), "Txtqyname"},
        {QStringLiteral("某某😀"), QStringLiteral("1"), ok, unstorable("企业名称"), "Txtqyname"},
        {ok, QStringLiteral("12\n3"), ok, unstorable("税号"), "Txtsh"},
        {ok, QStringLiteral("1"), QStringLiteral("李한"), unstorable("经办人签名"), "TxtCompanyName"},
        // a stand-in for the invalid byte 0x0A would be written as a line feed
        {ok, QStringLiteral("1"), QStringLiteral("李") + QString::fromUcs4(U"\U000F000A"), unstorable("经办人签名"),
         "TxtCompanyName"},
    };
    // A GBK settings file with CRLF line ends; after each rejected case it is compared byte for
    // byte to show it was not touched.
    const QByteArray before = gbk::encode(QStringLiteral("[COMPAYINFO]\r\nQYNAME=旧\r\nSH=9\r\nMDNAME=王\r\n"));
    for (const Case& c : cases) {
        testing_support::writeFileBytes(quillmark::IniFilePath(), before);
        messages.clear();
        frmCompanyInfo window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        fill(window, c.name, c.id, c.handler);
        pressOK(window);
        const std::string label = c.message.toStdString();
        // Exactly one message, and only the one for the first failing box.
        ASSERT_EQ(messages.texts(), QStringList{c.message}) << label;
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("提示"));
        EXPECT_TRUE(window.isVisible()) << label;
        EXPECT_TRUE(box(window, c.focus)->hasFocus()) << label;
        EXPECT_EQ(box(window, c.focus)->selectedText(), box(window, c.focus)->text()) << label;
        EXPECT_EQ(testing_support::readFileBytes(quillmark::IniFilePath()), before) << label;
    }
}

TEST_F(TaxpayerWindow, EnterOnAFocusedButtonPressesThatButton)
{
    quillmark::WriteIni(kSection, QStringLiteral("QYNAME"), QStringLiteral("旧名称"));
    // Cancel runs first, so the OK pass starts from the unchanged old name.
    for (const char* button : {"Cmdcancel", "CmdOK"}) {
        frmCompanyInfo window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        fill(window, QStringLiteral("新名称"), QStringLiteral("123"), QStringLiteral("李"));
        auto* pressed = window.findChild<QPushButton*>(QString::fromLatin1(button));
        pressed->setFocus();
        QTest::keyClick(pressed, Qt::Key_Return);
        EXPECT_FALSE(window.isVisible()) << button;
        EXPECT_EQ(saved("QYNAME"), QString::fromUtf8(button == std::string("CmdOK") ? "新名称" : "旧名称")) << button;
    }
}

// Both ways hold for root too: no permission bits are involved.
TEST_F(TaxpayerWindow, AFailedWriteSaysWhyAndKeepsTheWindowOpenWithWhatWasTyped)
{
    struct Case
    {
        const char* label;
        // Set as the program folder for the case, so the settings file is looked for inside it.
        QString folder; // the program folder
        QString message; // the start of the message, before the system's reason
    };
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    // The trailing slash makes the settings path plain/set.ini, whose parent is an ordinary file,
    // so the write fails.
    const QString underAFile = folder.filePath(QStringLiteral("plain")) + QStringLiteral("/");
    // A directory at the settings path makes reading fail before any write is tried.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/set.ini"))); // a folder where the file must go
    testing_support::writeFileBytes(folder.filePath(QStringLiteral("plain")), "not a folder");
    const QList<Case> cases = {
        {"a folder named set.ini", blocked,
         QStringLiteral("纳税人信息未能保存：无法读取设置文件 ") + blocked + QStringLiteral("/set.ini（")},
        {"a program folder under a plain file", underAFile,
         QStringLiteral("纳税人信息未能保存：无法写入设置文件 ") + underAFile + QStringLiteral("set.ini（")},
    };
    for (const Case& c : cases) {
        quillmark::setProgramFolder(c.folder);
        messages.clear();
        frmCompanyInfo window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        fill(window, QStringLiteral("某某商贸有限公司"), QStringLiteral("440100123456789"), QStringLiteral("王五"));
        pressOK(window);
        ASSERT_EQ(messages.messages().size(), 1) << c.label;
        const QString text = messages.lastText();
        // The message names the failing path and then gives the system's reason in full-width
        // parentheses.
        EXPECT_TRUE(text.startsWith(c.message)) << c.label << ": " << text.toStdString();
        // The message must end with "）" and be longer than the prefix by more than one character,
        // so at least one character of reason sits between the parentheses.
        EXPECT_TRUE(text.endsWith(QStringLiteral("）")) && text.size() > c.message.size() + 1) << text.toStdString();
        // The title 错误 and the Critical icon set a failed write apart from the 提示 input messages.
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
        EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Critical);
        EXPECT_TRUE(window.isVisible()) << c.label;
        EXPECT_EQ(box(window, "Txtqyname")->text(), QStringLiteral("某某商贸有限公司")) << c.label;
        EXPECT_EQ(box(window, "Txtsh")->text(), QStringLiteral("440100123456789")) << c.label;
        EXPECT_EQ(box(window, "TxtCompanyName")->text(), QStringLiteral("王五")) << c.label;
    }
    // The directory standing in the file's place is left as it was.
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/set.ini")).isDir());
}

// "set.ini" kept elsewhere through a link: the values go into the file it points to, which keeps
// its other lines, and the link stays.
TEST_F(TaxpayerWindow, SavesIntoASettingsFileKeptElsewhereThroughALink)
{
    const QString kept = folder.filePath(QStringLiteral("shared/set.ini"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("shared"))));
    testing_support::writeFileBytes(kept, "[USER]\r\nUSERNAME=ZS\r\n");
    // The settings path becomes a link to the shared file.
    ASSERT_TRUE(QFile::link(kept, quillmark::IniFilePath()));
    // Never shown, because pressOK clicks the button directly.
    frmCompanyInfo window;
    fill(window, QStringLiteral("某某商贸有限公司"), QStringLiteral("440100123456789"), QStringLiteral("王五"));
    pressOK(window);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    // The settings path is still a link to the same file, so the save wrote through it instead of
    // replacing it.
    EXPECT_EQ(QFileInfo(quillmark::IniFilePath()).symLinkTarget(), kept);
    // The new section is appended after the existing lines, with CRLF ends and keys in the order
    // QYNAME, SH, MDNAME.
    EXPECT_EQ(testing_support::readFileBytes(kept),
              gbk::encode(QStringLiteral("[USER]\r\nUSERNAME=ZS\r\n[COMPAYINFO]\r\nQYNAME=某某商贸有限公司\r\n"
                                         "SH=440100123456789\r\nMDNAME=王五\r\n")));
}

TEST_F(TaxpayerWindow, SavesValuesWithTheirBlanks)
{
    frmCompanyInfo window;
    fill(window, QStringLiteral(" 公司 "), QStringLiteral("123"), QStringLiteral("李"));
    pressOK(window);
    EXPECT_TRUE(messages.messages().isEmpty());
    QFile file(quillmark::IniFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The leading and trailing spaces around 公司 reach the file unchanged.
    EXPECT_TRUE(file.readAll().contains(gbk::encode(QStringLiteral("QYNAME= 公司 \r\n"))));
}

TEST_F(TaxpayerWindow, EnterSavesAndEscLeavesWithoutSaving)
{
    quillmark::WriteIni(kSection, QStringLiteral("QYNAME"), QStringLiteral("旧名称"));
    {
        frmCompanyInfo window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(box(window, "Txtqyname")->text(), QStringLiteral("旧名称"));
        fill(window, QStringLiteral("新名称"), QStringLiteral("123"), QStringLiteral("李"));
        // Esc in the tax number box closes without saving; the block's end destroys the window
        // before the value is read back.
        QTest::keyClick(box(window, "Txtsh"), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(saved("QYNAME"), QStringLiteral("旧名称"));
    frmCompanyInfo window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    fill(window, QStringLiteral("新名称"), QStringLiteral("123"), QStringLiteral("李"));
    // Return in a text box saves just as OK does.
    QTest::keyClick(box(window, "Txtsh"), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(saved("QYNAME"), QStringLiteral("新名称"));
}

} // namespace
