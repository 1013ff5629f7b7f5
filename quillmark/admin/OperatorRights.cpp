/*
 * One table of box names and User fields fixes the order that the other functions walk in
 * parallel. Box i from rightBoxes, field i in showRights and value i from rightValues always refer
 * to the same right.
 */
#include "quillmark/admin/OperatorRights.h"

#include "platform/database/Recordset.h"
#include "quillmark/common/UserRights.h"

#include <QCheckBox>
#include <QWidget>

namespace quillmark {

const QList<OperatorRight>& operatorRights()
{
    static const QList<OperatorRight> rights = {
        {"ChkCanInvoice", QStringLiteral("CanInvoice")},
        {"ChkCanHalt", QStringLiteral("CanHalt")},
        {"ChkCanUserSet", QStringLiteral("CanManage")},
        {"ChkCanInvoiceManage", QStringLiteral("CanInvoiceManage")},
        {"ChkCanReport", QStringLiteral("CanReport")},
        {"ChkCanDataManage", QStringLiteral("CanDataManage")},
        {"ChkCanOwnerInfo", QStringLiteral("CanOwnerInfo")},
    };
    return rights;
}

QList<QCheckBox*> rightBoxes(const QWidget* window)
{
    QList<QCheckBox*> boxes;
    // Looks each box up by object name. Every window passed in must have a QCheckBox with each
    // name, since the null a missing one gives is dereferenced by the callers.
    for (const OperatorRight& right : operatorRights())
        boxes.append(window->findChild<QCheckBox*>(QString::fromLatin1(right.box)));
    return boxes;
}

void showRights(const QWidget* window, const database::Recordset& row)
{
    const QList<QCheckBox*> boxes = rightBoxes(window);
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(UserRights::granted(row.text(operatorRights()[i].field)));
}

QVariantList rightValues(const QWidget* window)
{
    QVariantList values;
    for (const QCheckBox* box : rightBoxes(window))
        values.append(box->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
    return values;
}

} // namespace quillmark
