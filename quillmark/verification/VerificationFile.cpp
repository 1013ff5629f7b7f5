#include "quillmark/verification/VerificationFile.h"

#include "quillmark/common/Money.h"

#include <algorithm>

namespace quillmark {

VerificationFile::VerificationFile(QList<VerificationRecord> records)
    : m_records(std::move(records))
    , m_amountShown(!m_records.isEmpty())
{
    for (const VerificationRecord& record : m_records) {
        m_totalCopies += record.copies;
        m_totalAmount += record.amount;
    }
}

void VerificationFile::add(const VerificationRecord& record, bool amountEntered)
{
    m_records.append(record);
    m_totalCopies += record.copies;
    m_totalAmount += record.amount;
    m_amountShown = m_amountShown || amountEntered;
}

bool VerificationFile::replace(const VerificationRecord& record)
{
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const VerificationRecord& kept) { return kept.id == record.id; });
    if (found == m_records.end())
        return false;
    m_totalCopies += record.copies - found->copies;
    m_totalAmount += record.amount - found->amount;
    *found = record;
    m_amountShown = true;
    return true;
}

QString VerificationFile::totalCopiesText() const
{
    return m_records.isEmpty() ? QString() : QString::number(m_totalCopies);
}

QString VerificationFile::totalAmountText() const { return m_amountShown ? Money::fromUnits(m_totalAmount).text(2) : QString(); }

} // namespace quillmark
