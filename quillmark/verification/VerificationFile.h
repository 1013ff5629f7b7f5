#pragma once
// The records of the chosen verification file as the record list shows them, and the two totals
// below the list: copies as a whole number and amount in fixed point, summed from the records,
// never read back from the text they are shown in.
#include "quillmark/verification/VerificationRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace quillmark {

class VerificationFile
{
public:
    // No records, both totals blank.
    VerificationFile() = default;
    // The records of a loaded file; with none, both totals stay blank.
    explicit VerificationFile(QList<VerificationRecord> records);

    const QList<VerificationRecord>& records() const { return m_records; }

    // Appends an added record. The amount total shows once a record was added with an amount
    // entered (or the file was loaded with records, or a record modified).
    void add(const VerificationRecord& record, bool amountEntered);
    // Puts the record in place of the one with its ID; false (nothing changes) when there is none.
    bool replace(const VerificationRecord& record);

    qint64 totalCopies() const;
    // In Money units; nothing when the sum leaves the range Money holds.
    std::optional<qint64> totalAmount() const;
    // The totals as the window shows them: a whole number and "0.00"; "" while blank, and the
    // amount "" when it has no total.
    QString totalCopiesText() const;
    QString totalAmountText() const;
    // True when the amount total would show but the records' amounts add up beyond the range.
    bool totalAmountBeyondRange() const;

private:
    QList<VerificationRecord> m_records;
    bool m_amountShown = false;
};

} // namespace quillmark
