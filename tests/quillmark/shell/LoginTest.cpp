/*
 * Drives the Login window through ShellFixture. Each test opens a fresh window, fills the user
 * combo and password box by object name, then clicks or keys its buttons. It then checks the
 * scripted message service, the settings file, the shared user and connection globals, the main
 * window that opens and the program ends recorded in programEnds. The helpers find widgets by
 * object name, so a renamed widget makes findChild return null and the helper dereference it.
 * Parameterised cases check which remembered name is preselected, and the later tests cover focus,
 * Enter, Escape, Tab order and the window's look.
 */
#include "quillmark/shell/Login.h"

#include "tests/support/FileBytes.h"
#include "tests/support/ShellFixture.h"

#include "platform/codepage/Gbk.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/shell/frmMain.h"
#include "quillmark/common/mDateBase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

using quillmark::Login;
using services::MessageIcon;
using shell_testing::ShellFixture;

// Warning expected after each of the first three refused attempts; it is compared by exact
// equality, so punctuation and spacing must match the window's own text.
const QString kWrongPassword = QStringLiteral("密码不正确，请确定输入是否正确或Caps Lock键是否按下!");
// Warning expected on the fourth refusal, the one that ends the program.
const QString kNoRight = QStringLiteral("您无权使用本系统!");

class LoginWindow : public ShellFixture
{
protected:
    // Opens the window through quillmark::openWindow and shows it, so visibility and focus checks
    // apply; after a successful login the window deletes itself later, so tests that need to know
    // use a QPointer.
    Login* openLogin()
    {
        Login* login = quillmark::openWindow<Login>();
        login->show();
        return login;
    }

    static QComboBox* userBox(Login* login) { return login->findChild<QComboBox*>(QStringLiteral("CmbUser")); }
    static QLineEdit* passwordBox(Login* login) { return login->findChild<QLineEdit*>(QStringLiteral("TxtPassword")); }

    // One login try: it sets the editable combo's text rather than choosing an item, so names that
    // are not in the list can be tried, then clicks OK.
    static void attempt(Login* login, const QString& user, const QString& password)
    {
        userBox(login)->setEditText(user);
        passwordBox(login)->setText(password);
        login->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    }

    // Returns null while no main window is open, which the refusal and Cancel tests rely on.
    static quillmark::frmMain* mainWindow() { return quillmark::openWindowOf<quillmark::frmMain>(); }
};

TEST_F(LoginWindow, SuccessfulLoginRemembersUserAndHandsOverToTheMainWindow)
{
    addLegacyUser(QStringLiteral("张三"), QStringLiteral("abc"));
    QPointer<Login> login = openLogin();
    attempt(login, QStringLiteral("张三"), QStringLiteral("abc"));

    // Printing the last text puts any unexpected message into the failure output.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    // The remembered name goes to section USER, key USERNAME of the settings file; the same key
    // drives the preselection checked in LastUserPreselection.
    EXPECT_EQ(quillmark::ReadIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), QString()), QStringLiteral("张三"));
    EXPECT_EQ(quillmark::CurrentUser, QStringLiteral("张三"));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
    EXPECT_EQ(mainWindow()->findChild<QLabel*>(QStringLiteral("Panel1"))->text(), QStringLiteral("登录：张三"));
    // After the handover the shared connection stays open for the main window while the shared
    // recordset is closed.
    EXPECT_TRUE(quillmark::SharedConnection->isOpen());
    EXPECT_FALSE(quillmark::SharedRecordset->isOpen());
    // The login window is released through a deferred delete, so deferred deletes must be flushed
    // before the QPointer can read as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(login.isNull());
    EXPECT_TRUE(programEnds.empty());
}

// "set.ini" kept elsewhere through a link: the login remembers the operator in the file it points
// to and the link stays.
TEST_F(LoginWindow, RemembersTheUserInASettingsFileKeptElsewhereThroughALink)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString kept = elsewhere.filePath(QStringLiteral("set.ini"));
    QFile::remove(quillmark::IniFilePath());
    // The settings path is replaced by a symbolic link to a file in the temporary folder;
    // QFile::link does not overwrite an existing file, hence the remove first.
    ASSERT_TRUE(QFile::link(kept, quillmark::IniFilePath()));
    addLegacyUser(QStringLiteral("张三"), QStringLiteral("abc"));
    attempt(openLogin(), QStringLiteral("张三"), QStringLiteral("abc"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    // The path must still be a link to the same target, so the write did not replace the link with
    // a plain file.
    EXPECT_EQ(QFileInfo(quillmark::IniFilePath()).symLinkTarget(), kept);
    // The target, which did not exist before, must hold exactly this one section encoded as GBK
    // with CRLF line ends.
    EXPECT_EQ(testing_support::readFileBytes(kept), gbk::encode(QStringLiteral("[USER]\r\nUSERNAME=张三\r\n")));
    EXPECT_EQ(quillmark::ReadIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), QString()), QStringLiteral("张三"));
}

TEST_F(LoginWindow, ShippedAdministratorLogsInWithTheEmptyPassword)
{
    Login* login = openLogin();
    // With no users added, the list holds only the administrator entry, preselected; clicking OK
    // without typing any password must log in.
    EXPECT_EQ(userBox(login)->currentText(), QStringLiteral("系统管理员"));
    EXPECT_EQ(userBox(login)->count(), 1);
    login->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_TRUE(mainWindow()->isVisible());
}

TEST_F(LoginWindow, ThreeRefusalsWarnAndTheFourthEndsTheProgram)
{
    addLegacyUser(QStringLiteral("alice"), QStringLiteral("Secret"));
    Login* login = openLogin();
    // A wrong case, a wrong password and an unknown name all count as refusals.
    const QList<QPair<QString, QString>> tries = {{QStringLiteral("alice"), QStringLiteral("secret")},
                                                  {QStringLiteral("alice"), QStringLiteral("nope")},
                                                  {QStringLiteral("nobody"), QStringLiteral("Secret")}};
    for (int i = 0; i < tries.size(); ++i) {
        attempt(login, tries[i].first, tries[i].second);
        // Each refusal adds exactly one message, so after try i the count is i + 1: 1 after the
        // first, 3 after the third.
        ASSERT_EQ(messages.messages().size(), i + 1);
        EXPECT_EQ(messages.lastText(), kWrongPassword);
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("登录失败"));
        EXPECT_EQ(messages.messages().last().icon, MessageIcon::Warning);
        // After a refusal both fields stay enabled and the rejected password is selected, so
        // typing replaces it.
        EXPECT_TRUE(passwordBox(login)->isEnabled());
        EXPECT_TRUE(userBox(login)->isEnabled());
        EXPECT_EQ(passwordBox(login)->selectedText(), tries[i].second);
        EXPECT_TRUE(programEnds.empty());
    }
    // The fourth refusal, whatever the input, shows the no-right warning, ends the program once
    // and opens no main window.
    attempt(login, QStringLiteral("alice"), QStringLiteral("wrong again"));
    ASSERT_EQ(messages.messages().size(), 4);
    EXPECT_EQ(messages.lastText(), kNoRight);
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("警告"));
    EXPECT_EQ(programEnds.size(), 1u);
    EXPECT_EQ(mainWindow(), nullptr);
}

// One preselection case: the name stored in the settings file and the text the user box must show
// when the window opens, both as UTF-8.
struct LastUserCase
{
    const char* remembered;
    const char* shown;
};

class LastUserPreselection : public LoginWindow, public ::testing::WithParamInterface<LastUserCase>
{
};

TEST_P(LastUserPreselection, ChoosesTheExactEntryOrTheAdministrator)
{
    addLegacyUser(QStringLiteral("Alice"), QStringLiteral("x"));
    addLegacyUser(QStringLiteral("bob"), QStringLiteral("x"));
    quillmark::WriteIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), QString::fromUtf8(GetParam().remembered));
    Login* login = openLogin();
    EXPECT_EQ(userBox(login)->currentText(), QString::fromUtf8(GetParam().shown));
    // Two added users plus the administrator make three entries in every case; the remembered name
    // is not added as an entry.
    EXPECT_EQ(userBox(login)->count(), 3);
}

// Only an exact, case-sensitive match selects a listed user: "alice" against "Alice", "BOB"
// against "bob", an unlisted name and an empty name all fall back to the administrator.
INSTANTIATE_TEST_SUITE_P(Cases, LastUserPreselection,
                         ::testing::Values(LastUserCase{"bob", "bob"}, LastUserCase{"Alice", "Alice"},
                                           LastUserCase{"alice", "系统管理员"}, LastUserCase{"BOB", "系统管理员"},
                                           LastUserCase{"deleted", "系统管理员"}, LastUserCase{"", "系统管理员"}));

TEST_F(LoginWindow, NameWithBlanksFindsItsRowAndIsRememberedWithThem)
{
    addLegacyUser(QStringLiteral("bob"), QStringLiteral("pw"));
    Login* login = openLogin();
    // The row is found despite the surrounding blanks and the different case, yet the name is kept
    // exactly as typed for CurrentUser and the settings file.
    attempt(login, QStringLiteral("  BOB "), QStringLiteral("pw"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(quillmark::CurrentUser, QStringLiteral("  BOB "));
    // Checked on the raw file bytes so the leading blanks of the stored value are seen exactly.
    EXPECT_TRUE(settingsBytes().contains(QByteArray("USERNAME=  BOB ")));
    ASSERT_NE(mainWindow(), nullptr);
}

// The rights come from the operator's own row: only the exact "是" grants.
TEST_F(LoginWindow, TheOperatorsRowDecidesTheRightsOfTheMainWindow)
{
    // Both command windows are replaced by recorders, so a granted command shows up as an entry in
    // opened instead of as a real window.
    std::vector<quillmark::CommandWindow> opened;
    for (const auto window : {quillmark::CommandWindow::OperatorList, quillmark::CommandWindow::DatabaseBackup})
        quillmark::setCommandWindow(window, [&opened, window](QWidget*) { opened.push_back(window); });
    const QString yes = QStringLiteral("是");
    // Only the exact value grants; a leading or trailing blank, the other answer, an empty string
    // and a null string all deny.
    const QList<QPair<QString, bool>> values = {{yes, true},
                                                {QStringLiteral("否"), false},
                                                {QStringLiteral(" 是"), false},
                                                {QStringLiteral("是 "), false},
                                                {QStringLiteral(""), false},
                                                {QString(), false}};
    for (int i = 0; i < values.size(); ++i) {
        const auto& [value, granted] = values[i];
        // A new name per case, op0 for i = 0, keeps each added row apart in the same database.
        const QString name = QStringLiteral("op%1").arg(i);
        shell_testing::Rights rights;
        // The same value goes into all three right fields, so granted is one flag for the whole
        // row.
        rights.ownerInfo = rights.manage = rights.dataManage = value;
        addLegacyUser(name, QStringLiteral("pw"), rights);
        attempt(openLogin(), name, QStringLiteral("pw"));
        quillmark::frmMain* main = mainWindow();
        ASSERT_NE(main, nullptr) << i;
        const QList<QAction*> buttons = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions();
        // The first two toolbar buttons follow the owner-info right, while the third stays shown
        // in every case.
        EXPECT_EQ(buttons[0]->isVisible(), granted) << i;
        EXPECT_EQ(buttons[1]->isVisible(), granted) << i;
        EXPECT_TRUE(buttons[2]->isVisible()) << i;
        EXPECT_EQ(main->findChild<QAction*>(QStringLiteral("mnuOwnerInfoSet"))->isEnabled(), granted) << i;
        opened.clear();
        // The entries are forced visible and enabled first, so any opening seen here comes from
        // the command checking the right itself, not from the menu state.
        for (const char* entry : {"mnuPasswordSet", "mnuBackUp"}) {
            QAction* command = main->findChild<QAction*>(QString::fromLatin1(entry));
            command->setVisible(true);
            command->setEnabled(true);
            command->trigger();
        }
        EXPECT_EQ(opened.size(), granted ? 2u : 0u) << i;
        // Closes the main window before the next case logs in again.
        shell_testing::destroyOpenWindows();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(LoginWindow, MissingDatabaseFailsTheStartThenTheLoginEndsTheProgram)
{
    // Removing the database file before the window opens makes its start-up fail.
    ASSERT_TRUE(QDir(folderPath()).remove(QStringLiteral("Invoice.mdb")));
    Login* login = openLogin();
    // The window still appears after one critical message, with an empty list and the
    // administrator name as edit text only.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("异常错误，系统无法完成正常启动！"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("失败"));
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Critical);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(userBox(login)->count(), 0);
    EXPECT_EQ(userBox(login)->currentText(), QStringLiteral("系统管理员"));

    // With no database, OK shows a second failure message and ends the program instead of checking
    // a password.
    login->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("登录失败！"));
    EXPECT_EQ(programEnds.size(), 1u);
}

TEST_F(LoginWindow, ClosesOnlyThroughItsButtons)
{
    Login* login = openLogin();
    // close() returns false: the window ignores a plain close request, so it stays up and the
    // program keeps running.
    EXPECT_FALSE(login->close());
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(programEnds.empty());

    // Escape acts like Cancel; each press is counted in programEnds, so Escape and then Cancel
    // give two.
    QTest::keyClick(login, Qt::Key_Escape);
    EXPECT_EQ(programEnds.size(), 1u);
    login->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
    EXPECT_EQ(programEnds.size(), 2u);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(LoginWindow, EnterOnAFocusedButtonPressesThatButton)
{
    addLegacyUser(QStringLiteral("carol"), QStringLiteral("pw"));
    Login* login = openLogin();
    // Key events go to the active window, so the test waits until the window is active before
    // pressing keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(login));
    userBox(login)->setEditText(QStringLiteral("carol"));
    passwordBox(login)->setText(QStringLiteral("pw"));
    auto* cancel = login->findChild<QPushButton*>(QStringLiteral("CmdCancel"));
    cancel->setFocus();
    // Return on the focused Cancel button presses Cancel, not the default OK button, even with
    // valid credentials filled in.
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(programEnds.size(), 1u);
    EXPECT_EQ(mainWindow(), nullptr); // not logged in

    auto* ok = login->findChild<QPushButton*>(QStringLiteral("CmdOK"));
    ok->setFocus();
    // Keypad Enter on the focused OK button logs in and ends nothing further.
    QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NE(mainWindow(), nullptr);
    EXPECT_EQ(programEnds.size(), 1u);
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(LoginWindow, ButtonsAndPasswordBoxAsTheOperatorSeesThem)
{
    Login* login = openLogin();
    auto* ok = login->findChild<QPushButton*>(QStringLiteral("CmdOK"));
    auto* cancel = login->findChild<QPushButton*>(QStringLiteral("CmdCancel"));
    // The leading blank in the OK caption is part of the expected text.
    EXPECT_EQ(ok->text(), QStringLiteral(" 确定"));
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    EXPECT_EQ(passwordBox(login)->echoMode(), QLineEdit::Password);
    passwordBox(login)->setText(QStringLiteral("pw1"));
    // Three typed characters show as three asterisks, one per character.
    EXPECT_EQ(passwordBox(login)->displayText(), QStringLiteral("***"));
    EXPECT_TRUE(userBox(login)->isEditable());
    // Without the close button hint the title bar offers no close box, which goes with the ignored
    // close request.
    EXPECT_FALSE(login->windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(LoginWindow, TabRunsFromThePasswordThroughTheButtonsToTheUserBox)
{
    Login* login = openLogin();
    ASSERT_TRUE(QTest::qWaitForWindowActive(login));
    // Starts from the widget focused when the window opens and records each Tab step; three steps
    // run from the password box through both buttons to the user box.
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("TxtPassword"), QStringLiteral("CmdOK"), QStringLiteral("CmdCancel"),
                                  QStringLiteral("CmbUser")}));
}

TEST_F(LoginWindow, OpensWithThePasswordFocusedAndEnterInEitherFieldLogsIn)
{
    addLegacyUser(QStringLiteral("carol"), QStringLiteral("pw"));
    // The same Return login is tried from each field, each time on a newly opened window.
    for (const char* field : {"TxtPassword", "CmbUser"}) {
        Login* login = openLogin();
        ASSERT_TRUE(QTest::qWaitForWindowActive(login));
        EXPECT_TRUE(passwordBox(login)->hasFocus());
        userBox(login)->setEditText(QStringLiteral("carol"));
        passwordBox(login)->setText(QStringLiteral("pw"));
        QWidget* target = login->findChild<QWidget*>(QString::fromLatin1(field));
        target->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(messages.messages().isEmpty()) << field << messages.lastText().toStdString();
        EXPECT_NE(mainWindow(), nullptr) << field;
        // Two entries, the administrator and carol; a successful login does not append the typed
        // name.
        EXPECT_EQ(userBox(login)->count(), 2) << field; // the typed name was not added to the list
        shell_testing::destroyOpenWindows();
    }
}

} // namespace
