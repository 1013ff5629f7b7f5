/*
 * Shows the rights of the operator selected in frmLoginSet and writes its check boxes back to
 * table User. The constructor wires the buttons and calls load, which fills the boxes and sets
 * m_userName, the name onApply writes under. An enabled Apply marks unsaved changes: any box click
 * enables it, and a completed load or a successful write disables it.
 */
#include "quillmark/admin/frmUserProperites.h"

#include "ui_frmUserProperites.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/AdminFailure.h"
#include "quillmark/admin/OperatorRights.h"
#include "quillmark/admin/frmLoginSet.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"

#include <QCheckBox>

namespace quillmark {

frmUserProperites::frmUserProperites(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmUserProperites>())
{
    ui->setupUi(this);
    for (QCheckBox* box : rightBoxes(this))
        connect(box, &QCheckBox::clicked, ui->CmdApply, [this] { ui->CmdApply->setEnabled(true); });
    connect(ui->CmdApply, &QPushButton::clicked, this, &frmUserProperites::onApply);
    connect(ui->CmdOK, &QPushButton::clicked, this, &frmUserProperites::onOK);
    connect(ui->CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

frmUserProperites::~frmUserProperites() = default;

void frmUserProperites::load()
{
    const QString name = frmLoginSet::selectedOperator();
    try {
        database::Recordset& row =
            reopenSharedRecordset(QStringLiteral("Select * From [User] Where UserName = ?"), {name});
        // No such row: the recordset is closed and a warning shown, m_loaded stays false and
        // nothing is filled in.
        if (row.eof()) {
            closeSharedRecordset();
            services::showMessage(this, QStringLiteral("没有用户，无法查看其属性！"), QStringLiteral("错误"),
                                  services::MessageIcon::Warning);
            return;
        }
        // With SelIndex at zero or below, m_userName stays empty and onApply then writes nothing.
        if (SelIndex > 0)
            m_userName = name;
        const QString shown = row.text(QStringLiteral("UserName"));
        ui->TxtUserName->setText(shown);
        const bool administrator = shown == kAdministrator;
        ui->TxtUserName->setEnabled(false);
        for (QCheckBox* box : rightBoxes(this))
            box->setEnabled(!administrator);
        // Clearing the name makes onApply return early for the administrator, besides the boxes
        // being disabled.
        if (administrator)
            m_userName.clear();
        showRights(this, row);
        closeSharedRecordset();
    } catch (const database::Error& error) {
        closeSharedRecordset();
        reportDatabaseFailure(this, error);
        return;
    }
    ui->CmdApply->setEnabled(false);
    m_loaded = true;
}

void frmUserProperites::onApply()
{
    if (m_userName.isEmpty()) // the administrator's rights are never written
        return;
    // One placeholder per right, in operatorRights() order; rights A and B give "Set A = ?,B = ?
    // Where UserName = ?". rightValues must supply values in that same order, with the name bound
    // last.
    QStringList assignments;
    for (const OperatorRight& right : operatorRights())
        assignments.append(right.field + QStringLiteral(" = ?"));
    try {
        const int written = openSharedConnection().execute(
            QStringLiteral("Update [User] Set %1 Where UserName = ?").arg(assignments.join(QLatin1Char(','))),
            rightValues(this) + QVariantList{m_userName});
        // No row matched, so this is treated as a database failure: it is reported and Apply stays
        // enabled.
        if (written == 0)
            throw database::Error(QStringLiteral("the operator \"%1\" is no longer in table User").arg(m_userName));
    } catch (const database::Error& error) {
        reportDatabaseFailure(this, error);
        return;
    }
    ui->CmdApply->setEnabled(false);
    if (auto* list = openWindowOf<frmLoginSet>())
        list->LoadUserList();
}

void frmUserProperites::onOK()
{
    // Pending changes are written first; the window is then accepted.
    if (ui->CmdApply->isEnabled())
        onApply();
    accept();
}

} // namespace quillmark
