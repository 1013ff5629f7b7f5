/*
 * Adds one operator row. The constructor wires the inputs so that 确定 becomes enabled only after an
 * edit. onApply then checks the input in a fixed order: blank name, byte length of the typed name,
 * and that the two passwords match. Each failure goes through refuse, which returns to the first
 * tab, warns and focuses the box at fault. Only after these checks does it look for a duplicate
 * name, insert the row through the shared connection, refresh an open frmLoginSet list and accept.
 */
#include "quillmark/admin/frmAddUser.h"

#include "ui_frmAddUser.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/AdminFailure.h"
#include "quillmark/admin/OperatorRights.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"
#include "quillmark/common/PasswordBoxes.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"

#include <QCheckBox>

namespace quillmark {

frmAddUser::frmAddUser(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmAddUser>())
{
    ui->setupUi(this);
    for (QLineEdit* box : {ui->TxtPassWord, ui->TxtConfirmPassWord})
        showPasswordAsStars(box);
    // Only edits to the name and clicks on a right box enable it; typing a password alone does
    // not.
    ui->CmdApply->setEnabled(false);
    ui->TabStrip1->setCurrentIndex(0);
    // textEdited fires on the user's typing only, not on setText, so the window opens with the
    // button still disabled.
    connect(ui->TxtUserName, &QLineEdit::textEdited, ui->CmdApply, [this] { ui->CmdApply->setEnabled(true); });
    for (QCheckBox* box : rightBoxes(this))
        connect(box, &QCheckBox::clicked, ui->CmdApply, [this] { ui->CmdApply->setEnabled(true); });
    connect(ui->CmdApply, &QPushButton::clicked, this, &frmAddUser::onApply);
    connect(ui->CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->TxtUserName->setFocus();
}

frmAddUser::~frmAddUser() = default;

void frmAddUser::showFirstTab() { ui->TabStrip1->setCurrentIndex(0); }

// Always returns false. When selectText is true, focus must be a QLineEdit, since it is cast
// without a check.
bool frmAddUser::refuse(const QString& text, QWidget* focus, bool selectText)
{
    showFirstTab();
    services::showMessage(this, text, QStringLiteral("添加"), services::MessageIcon::Warning);
    focus->setFocus();
    if (selectText)
        static_cast<QLineEdit*>(focus)->selectAll();
    return false;
}

void frmAddUser::onApply()
{
    const QString typed = ui->TxtUserName->text();
    const QString name = trimBlanks(typed);
    // The trimmed name is what is searched and stored. Blanks around it therefore count toward the
    // length limit below, although they are dropped before storing.
    if (name.isEmpty()) {
        refuse(QStringLiteral("请输入用户名！"), ui->TxtUserName, false);
        return;
    }
    // Measured as typed, blanks included.
    if (AnsiByteLength(typed) > 8) {
        refuse(QStringLiteral("用户名称最多为8个字符或4个汉字，请检查后重新输入！"), ui->TxtUserName, true);
        return;
    }
    // Two empty boxes are equal, so an operator with an empty password passes this check.
    if (ui->TxtPassWord->text() != ui->TxtConfirmPassWord->text()) {
        refuse(QStringLiteral("两次密码输入不一致，请重新输入！"), ui->TxtConfirmPassWord, true);
        return;
    }
    try {
        if (nameExists(name)) {
            services::showMessage(this, QStringLiteral("该操作员已存在，添加失败"), QStringLiteral("失败"),
                                  services::MessageIcon::Warning);
            return;
        }
        insertOperator(name);
    } catch (const database::Error& error) {
        // nameExists may have thrown before closing the shared record set, so it is closed here on
        // any database failure.
        closeSharedRecordset();
        reportDatabaseFailure(this, error);
        return;
    }
    // The list is refreshed only when a frmLoginSet window is open.
    if (auto* list = openWindowOf<frmLoginSet>())
        list->LoadUserList();
    ui->CmdApply->setEnabled(false);
    accept();
}

bool frmAddUser::nameExists(const QString& name)
{
    // The name is bound as a parameter; any matching row counts as a duplicate.
    const bool found = !reopenSharedRecordset(QStringLiteral("Select * From [User] Where UserName = ?"), {name}).eof();
    closeSharedRecordset();
    return found;
}

void frmAddUser::insertOperator(const QString& name)
{
    // The columns are name and password, then the rights in operatorRights order, matching the
    // values built below one for one.
    QStringList columns{QStringLiteral("UserName"), QStringLiteral("Password")};
    for (const OperatorRight& right : operatorRights())
        columns.append(right.field);
    QVariantList values{name, MakeStoredPassword(ui->TxtPassWord->text())};
    values += rightValues(this);
    // With 2 + 7 = 9 columns, "?," is repeated 8 times and a last "?" is added, giving 9 markers.
    const QString marks = QStringLiteral("?,").repeated(int(columns.size()) - 1) + QLatin1Char('?');
    openSharedConnection().execute(
        QStringLiteral("Insert Into [User] (%1) Values (%2)").arg(columns.join(QLatin1Char(',')), marks), values);
}

} // namespace quillmark
