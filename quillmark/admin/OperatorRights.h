#pragma once
// The seven rights of table User and their check boxes, shared by the windows that add an operator
// and that edit an operator's rights. A box is ticked only for a field that holds exactly "是"; a
// ticked box is stored as "是", a clear one as "否".
#include <QList>
#include <QString>
#include <QVariantList>

class QCheckBox;
class QWidget;

namespace database {
class Recordset;
}

namespace quillmark {

struct OperatorRight
{
    const char* box;
    QString field;
};

// In the order the rights are stored: CanInvoice, CanHalt, CanManage, CanInvoiceManage, CanReport,
// CanDataManage, CanOwnerInfo.
const QList<OperatorRight>& operatorRights();

// The rights' check boxes of a window, in the order above.
QList<QCheckBox*> rightBoxes(const QWidget* window);

// Ticks the boxes from the current row of a record set on table User.
void showRights(const QWidget* window, const database::Recordset& row);

// "是" or "否" per box, in the order above.
QVariantList rightValues(const QWidget* window);

// The built-in administrator, who can be neither deleted nor changed in rights.
inline const QString kAdministrator = QStringLiteral("系统管理员");

} // namespace quillmark
