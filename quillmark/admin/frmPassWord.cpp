/*
 * Changes one operator's stored password. The operator is frmLoginSet::selectedOperator().
 * findOperator reads that operator's row into the shared record set and leaves it open, and onOK
 * reads the row again before checking anything. The old password must match the stored one and the
 * two new boxes must agree. The new value is stored through MakeStoredPassword, and the record set
 * is then closed.
 */
#include "quillmark/admin/frmPassWord.h"

#include "ui_frmPassWord.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/AdminFailure.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/common/PasswordBoxes.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {
namespace {

// Shows the message under the title 密码错误 and selects the box's text, so the operator can retype it
// at once.
void refuse(QWidget* parent, const QString& text, QLineEdit* box)
{
    services::showMessage(parent, text, QStringLiteral("密码错误"), services::MessageIcon::Warning);
    box->setFocus();
    box->selectAll();
}

} // namespace

frmPassWord::frmPassWord(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmPassWord>())
{
    ui->setupUi(this);
    for (QLineEdit* box : {ui->TxtOldPassWord, ui->TxtNewPassWord, ui->TxtConfirmNewPassWord})
        showPasswordAsStars(box);
    connect(ui->CmdOK, &QPushButton::clicked, this, &frmPassWord::onOK);
    connect(ui->CmdCanel, &QPushButton::clicked, this, &frmPassWord::onCancel);
    // Recorded for loaded(), which passwordWindow checks before keeping the window.
    m_loaded = findOperator();
    ui->TxtOldPassWord->setFocus();
}

frmPassWord::~frmPassWord() = default;

// Reads the selected operator's row into the shared record set and leaves it open there; shows
// the message of a missing row.
bool frmPassWord::findOperator()
{
    m_userName = frmLoginSet::selectedOperator();
    setWindowTitle(m_userName + QStringLiteral("的密码"));
    try {
        if (!reopenSharedRecordset(QStringLiteral("Select * From [User] Where UserName = ?"), {m_userName}).eof())
            return true;
        closeSharedRecordset();
        services::showMessage(this, QStringLiteral("没有用户，无法查看其属性！"), QStringLiteral("错误"),
                              services::MessageIcon::Warning);
    } catch (const database::Error& error) {
        closeSharedRecordset();
        reportDatabaseFailure(this, error);
    }
    return false;
}

void frmPassWord::onOK()
{
    // The row is read again on each click, since the list's selection or the shared record set may
    // have changed since construction. A missing row closes the window.
    if (!findOperator()) {
        close();
        return;
    }
    // The shared record set that findOperator left open is positioned on the operator's row.
    database::Recordset& row = *SharedRecordset;
    if (!MatchStoredPassword(row.text(QStringLiteral("Password")), ui->TxtOldPassWord->text())) {
        refuse(this, QStringLiteral("您输入的原密码不正确，请重新输入！"), ui->TxtOldPassWord);
        return;
    }
    if (ui->TxtNewPassWord->text() != ui->TxtConfirmNewPassWord->text()) {
        refuse(this, QStringLiteral("您输入的密码不一致，请重新输入！"), ui->TxtConfirmNewPassWord);
        return;
    }
    try {
        row.setValue(QStringLiteral("Password"), MakeStoredPassword(ui->TxtNewPassWord->text()));
        row.update();
        closeSharedRecordset();
    } catch (const database::Error& error) {
        closeSharedRecordset();
        reportDatabaseFailure(this, error);
        return;
    }
    accept();
}

void frmPassWord::onCancel()
{
    // Releases the row that findOperator left open in the shared record set.
    closeSharedRecordset();
    close();
}

} // namespace quillmark
