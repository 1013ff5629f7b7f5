/*
 * A list row that formats its cells only when the view asks through data(), from the kept record
 * and row number; setRecord swaps the record and tells the view to repaint the row.
 */
#include "quillmark/verification/RecordRow.h"

#include <QIcon>

namespace quillmark {

RecordRow::RecordRow(int number, const VerificationRecord& record)
    : m_number(number)
    , m_record(record)
{
    setCheckState(0, Qt::Unchecked);
    setIcon(0, icon());
}

const QIcon& RecordRow::icon()
{
    // Loaded once, on the first call, and shared by every row after that.
    static const QIcon shared(QStringLiteral(":/images/invoice.png"));
    return shared;
}

void RecordRow::setRecord(const VerificationRecord& record)
{
    m_record = record;
    emitDataChanged();
}

QVariant RecordRow::data(int column, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return column == 0 ? QString::number(m_number) : recordColumnText(m_record, column);
    if (role == Qt::UserRole && column == 0)
        return m_record.id;
    return QTreeWidgetItem::data(column, role);
}

} // namespace quillmark
