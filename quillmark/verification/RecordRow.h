#pragma once
// A row of the record list: it keeps its record (with the record's ID) and its number, and gives
// the column texts from them when the list asks, so a long list is built without formatting every
// cell up front. The check box and the icon are kept as in any list row.
#include "quillmark/verification/VerificationRecord.h"

#include <QTreeWidgetItem>

namespace quillmark {

class RecordRow final : public QTreeWidgetItem
{
public:
    // An unchecked row with the list's icon.
    RecordRow(int number, const VerificationRecord& record);

    // The small icon of every entry of the file list and the record list.
    static const QIcon& icon();

    const VerificationRecord& record() const { return m_record; }
    // Shows another record in the row; the row number stays.
    void setRecord(const VerificationRecord& record);

    // Column texts (number, then the record's eleven columns) and, as Qt::UserRole of column 0,
    // the record's ID.
    QVariant data(int column, int role) const override;

private:
    int m_number;
    VerificationRecord m_record;
};

} // namespace quillmark
