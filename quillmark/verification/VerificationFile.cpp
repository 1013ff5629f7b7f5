/*
 * Keeps the chosen file's records in list order and derives the copies and amount totals from them
 * on each call. m_amountShown decides whether the amount total is shown. It is set by loading a
 * non-empty list, by an add with an amount entered, or by any successful replace, and it is never
 * cleared.
 */
#include "quillmark/verification/VerificationFile.h"

#include "quillmark/common/Money.h"

#include <algorithm>
#include <numeric>

namespace quillmark {

VerificationFile::VerificationFile(QList<VerificationRecord> records)
    : m_records(std::move(records))
    , m_amountShown(!m_records.isEmpty())
{
}

void VerificationFile::add(const VerificationRecord& record, bool amountEntered)
{
    m_records.append(record);
    // Once true it stays true, whatever later adds pass.
    m_amountShown = m_amountShown || amountEntered;
}

bool VerificationFile::replace(const VerificationRecord& record)
{
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const VerificationRecord& kept) { return kept.id == record.id; });
    if (found == m_records.end())
        return false;
    *found = record;
    m_amountShown = true;
    return true;
}

qint64 VerificationFile::totalCopies() const
{
    return std::accumulate(m_records.cbegin(), m_records.cend(), qint64(0),
                           [](qint64 sum, const VerificationRecord& record) { return sum + record.copies; });
}

std::optional<qint64> VerificationFile::totalAmount() const
{
    // Summed in Money so an overflow ends as nothing instead of a wrapped value; one step beyond
    // the range makes the whole total nothing.
    std::optional<Money> sum = Money();
    for (const VerificationRecord& record : m_records) {
        sum = sum->plus(Money::fromUnits(record.amount));
        if (!sum)
            return std::nullopt;
    }
    return sum->units();
}

QString VerificationFile::totalCopiesText() const
{
    return m_records.isEmpty() ? QString() : QString::number(totalCopies());
}

QString VerificationFile::totalAmountText() const
{
    const std::optional<qint64> total = m_amountShown ? totalAmount() : std::nullopt;
    return total ? Money::fromUnits(*total).text(2) : QString();
}

bool VerificationFile::totalAmountBeyondRange() const { return m_amountShown && !totalAmount(); }

} // namespace quillmark
