/*
 * The login window does several jobs in turn. Its load step fills in the program folder, the help
 * file and the database password, opens the database, and lists the User table's names in the
 * combo box. Then it preselects the operator stored in the ini file. On 确定, checkLogin looks up
 * the typed name in the shared record set and compares the password. A match hands over to frmMain
 * with the rights read from that same row. A mismatch counts toward the refusal limit. Cancel, Esc
 * and any exception while checking end the program.
 */
#include "quillmark/shell/Login.h"

#include "ui_Login.h"

#include "platform/database/DatabaseError.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/DatabaseRecovery.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/shell/frmMain.h"
#include "quillmark/shell/HelpFile.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/PasswordBoxes.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/shell/ProgramEnd.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/ProgramImages.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"

#include <QCloseEvent>
#include <QSignalBlocker>

using services::MessageIcon;
using services::showMessage;

namespace quillmark {
namespace {
const QString kAdministrator = QStringLiteral("系统管理员");
// Refusals are counted before this is checked: attempts one to three get a warning, and the fourth
// (count 4 > 3) ends the program.
constexpr int kAllowedRefusals = 3;
} // namespace

Login::Login(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::Login>())
{
    loadProgramImages();
    ui->setupUi(this);
    showPasswordAsStars(ui->TxtPassword);
    connect(ui->CmdOK, &QPushButton::clicked, this, &Login::onOK);
    connect(ui->CmdCancel, &QPushButton::clicked, this, &Login::onCancel);
    load();
    // The password box is first in the tab order and has the focus when the window opens.
    ui->TxtPassword->setFocus();
}

Login::~Login() = default;

void Login::load()
{
    AppPath = programFolder();
    setHelpFile(AppPath + kHelpFileName);
    DbPassword = readDbPassword(AppPath);
    // A failure anywhere in opening the database or filling the list only shows the message. The
    // window stays up, and the user list may be empty.
    try {
        recoverDatabaseFolder(AppPath + kDatabaseFileName);
        OpenDbConnection(AppPath + kDatabaseFileName);
        fillUserList();
        CurrentUser = ReadIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), QString());
        preselectLastUser();
    } catch (const std::exception&) {
        showMessage(this, QStringLiteral("异常错误，系统无法完成正常启动！"), QStringLiteral("失败"),
                    MessageIcon::Critical);
    }
}

void Login::fillUserList()
{
    // The shared record set is replaced with a fresh one for this listing and closed again at the
    // end.
    SharedRecordset = std::make_unique<database::Recordset>();
    SharedRecordset->open(openSharedConnection(), QStringLiteral("Select * From [User]"));
    const QString shownText = ui->CmbUser->currentText();
    {
        // The loop owns the shared record set: no input is handled until it is done.
        const QSignalBlocker quietList(ui->CmbUser);
        const DisabledWhileRunning disabled(this);
        // The pacer lets pending events run now and then during a long list. The disabled window
        // and the blocked signals keep those events from touching the record set meanwhile.
        LoopYield pacer;
        for (; !SharedRecordset->eof(); SharedRecordset->moveNext()) {
            ui->CmbUser->addItem(SharedRecordset->text(QStringLiteral("UserName")));
            pacer.maybeYield();
        }
    }
    SharedRecordset->close();
    // Adding entries does not change the text the box shows.
    ui->CmbUser->setCurrentIndex(-1);
    ui->CmbUser->setEditText(shownText);
}

void Login::preselectLastUser()
{
    // The remembered name must match an entry exactly and with the same case. An empty name skips
    // the search.
    const int entry = CurrentUser.isEmpty()
                          ? -1
                          : ui->CmbUser->findText(CurrentUser, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        ui->CmbUser->setCurrentIndex(entry);
        return;
    }
    // With no match, nothing is selected and the administrator's name is offered as typed text.
    ui->CmbUser->setCurrentIndex(-1);
    ui->CmbUser->setEditText(kAdministrator);
}

void Login::setInputsEnabled(bool enabled)
{
    for (QWidget* input : {static_cast<QWidget*>(ui->CmbUser), static_cast<QWidget*>(ui->TxtPassword),
                           static_cast<QWidget*>(ui->CmdOK), static_cast<QWidget*>(ui->CmdCancel)})
        input->setEnabled(enabled);
}

void Login::onOK()
{
    // The inputs stay disabled during the check. Only refuse() turns them back on, because success
    // and failure both leave this window.
    setInputsEnabled(false);
    try {
        if (checkLogin()) {
            handOverToMainWindow();
            return;
        }
    } catch (const std::exception&) {
        showMessage(this, QStringLiteral("登录失败！"), QStringLiteral("失败"), MessageIcon::Critical);
        EndProgram();
        return;
    }
    refuse();
}

bool Login::checkLogin()
{
    // Leaves the shared record set open and positioned on the matched row, which
    // handOverToMainWindow reads the rights from.
    const database::Recordset& users = reopenSharedRecordset(
        QStringLiteral("select * from [User] where UserName = ?"), {trimBlanks(ui->CmbUser->currentText())});
    // An unknown name gives zero records and counts as a refusal, the same as a wrong password.
    return users.recordCount() > 0
           && MatchStoredPassword(users.text(QStringLiteral("Password")), ui->TxtPassword->text());
}

void Login::handOverToMainWindow()
{
    // The name chosen is remembered in the ini file, so the next start preselects it.
    CurrentUser = ui->CmbUser->currentText();
    WriteIni(QStringLiteral("USER"), QStringLiteral("USERNAME"), CurrentUser);
    hide();
    // The rights are read before the main window's load step reopens the connection.
    const UserRights rights = UserRights::ofRow(*SharedRecordset);
    frmMain* mainWindow = openWindow<frmMain>();
    mainWindow->ApplyUserRights(rights);
    closeSharedRecordset();
    // Set just before close() so closeEvent accepts this one close. Every other close request is
    // ignored.
    m_closingByButton = true;
    close();
    mainWindow->show();
}

void Login::refuse()
{
    ++LoginFailures;
    // Example: LoginFailures goes 1, 2, 3 with warnings, and the fourth refusal makes it 4, which
    // exceeds 3 and ends the program.
    if (LoginFailures > kAllowedRefusals) {
        showMessage(this, QStringLiteral("您无权使用本系统!"), QStringLiteral("警告"), MessageIcon::Warning);
        EndProgram();
        return;
    }
    showMessage(this, QStringLiteral("密码不正确，请确定输入是否正确或Caps Lock键是否按下!"),
                QStringLiteral("登录失败"), MessageIcon::Warning);
    setInputsEnabled(true);
    // Focus goes back to the password with its text selected, so the next typing replaces it.
    ui->TxtPassword->setFocus();
    ui->TxtPassword->selectAll();
}

void Login::onCancel() { EndProgram(); }

// Esc reaches reject(), which ends the program like 取消 instead of just hiding the dialog.
void Login::reject() { onCancel(); }

void Login::closeEvent(QCloseEvent* event)
{
    // The title bar and Alt+F4 do nothing; only the two buttons close the window.
    if (m_closingByButton)
        event->accept();
    else
        event->ignore();
}

} // namespace quillmark
