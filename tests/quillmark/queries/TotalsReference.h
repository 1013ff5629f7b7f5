#pragma once
// What the query's totals must be, worked out apart from the query and from MoneyTotal: every
// stored amount and tax of the result, as the database layer reads it back, taken as the decimal
// number it is written as (a REAL's shortest decimal text, a text's own digits) and added digit by
// digit, nothing dropped; the sum then read by Money::read and shown at two decimals, as each row
// is. And the edge values that test it: the form's largest amount, halves at the fifth decimal,
// negatives, values whose units lie near 2^53 (where doubles lie more than a ten-thousandth apart),
// taxes computed in floating point, stored text and integers.
#include "platform/database/Recordset.h"
#include "quillmark/common/Money.h"
#include "quillmark/queries/InvoiceQuery.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace totals_reference {

// A decimal number of any length: its sign and the digits of its magnitude, all of them, with
// `decimals` of them after the point.
class Decimal
{
public:
    Decimal() = default;
    // A text of an optional sign, digits and at most one point (the forms Money reads).
    static Decimal of(const QString& text)
    {
        Decimal d;
        QString rest = text.trimmed();
        d.m_negative = rest.startsWith(u'-');
        if (rest.startsWith(u'-') || rest.startsWith(u'+'))
            rest.remove(0, 1);
        const qsizetype point = rest.indexOf(u'.');
        const QString whole = point < 0 ? rest : rest.left(point);
        const QString fraction = point < 0 ? QString() : rest.mid(point + 1);
        for (const QChar c : whole + fraction)
            d.m_digits.push_back(c.unicode() - u'0');
        d.m_decimals = int(fraction.size());
        d.normalize();
        return d;
    }

    Decimal& operator+=(Decimal other)
    {
        const int decimals = std::max(m_decimals, other.m_decimals);
        widen(decimals);
        other.widen(decimals);
        const size_t length = std::max(m_digits.size(), other.m_digits.size());
        padLeft(length);
        other.padLeft(length);
        if (m_negative == other.m_negative) {
            int carry = 0;
            for (size_t i = length; i-- > 0;) {
                const int sum = m_digits[i] + other.m_digits[i] + carry;
                m_digits[i] = sum % 10;
                carry = sum / 10;
            }
            if (carry)
                m_digits.insert(m_digits.begin(), carry);
        } else {
            // The smaller magnitude from the larger, which gives the sign.
            if (m_digits < other.m_digits) {
                std::swap(m_digits, other.m_digits);
                m_negative = other.m_negative;
            }
            int borrow = 0;
            for (size_t i = length; i-- > 0;) {
                int difference = m_digits[i] - other.m_digits[i] - borrow;
                borrow = difference < 0 ? 1 : 0;
                m_digits[i] = difference + 10 * borrow;
            }
        }
        normalize();
        return *this;
    }

    // The shortest text: no leading or trailing zeros beyond the first whole digit, "-" only when
    // not zero.
    QString text() const
    {
        QString whole, fraction;
        const size_t wholeDigits = m_digits.size() - size_t(m_decimals);
        for (size_t i = 0; i < m_digits.size(); ++i)
            (i < wholeDigits ? whole : fraction) += QChar(u'0' + m_digits[i]);
        QString result = (whole.isEmpty() ? QStringLiteral("0") : whole)
                         + (fraction.isEmpty() ? QString() : u'.' + fraction);
        return m_negative ? u'-' + result : result;
    }

private:
    void widen(int decimals)
    {
        m_digits.insert(m_digits.end(), size_t(decimals - m_decimals), 0);
        m_decimals = decimals;
    }
    void padLeft(size_t length) { m_digits.insert(m_digits.begin(), length - m_digits.size(), 0); }
    void normalize()
    {
        while (m_decimals > 0 && !m_digits.empty() && m_digits.back() == 0) {
            m_digits.pop_back();
            --m_decimals;
        }
        while (m_digits.size() > size_t(m_decimals) && m_digits.front() == 0)
            m_digits.erase(m_digits.begin());
        if (m_digits.empty())
            m_negative = false;
    }

    bool m_negative = false;
    std::vector<int> m_digits;
    int m_decimals = 0;
};

// One stored value: the decimal it is written as, none for a value that is no number (NULL, a text
// such as "abc", NaN), or a number beyond what a stored amount may hold.
struct StoredDecimal
{
    bool beyond = false;
    std::optional<QString> text;
};

inline StoredDecimal ofReal(double value)
{
    if (std::isnan(value))
        return {};
    if (!std::isfinite(value) || std::fabs(value) > 9e14)
        return {true, std::nullopt};
    return {false, QString::number(value, 'f', QLocale::FloatingPointShortest)};
}

inline StoredDecimal storedDecimal(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::Double:
        return ofReal(stored.toDouble());
    case QMetaType::LongLong: {
        const qint64 value = stored.toLongLong();
        if (value > std::numeric_limits<qint64>::max() / 10000 || value < std::numeric_limits<qint64>::min() / 10000)
            return {true, std::nullopt};
        return {false, QString::number(value)};
    }
    case QMetaType::QString: {
        // A text is the decimal it spells; one with an exponent the REAL it reads as.
        const QString text = stored.toString().trimmed();
        bool number = false;
        const double value = text.toDouble(&number);
        if (!number || !std::isfinite(value))
            return {};
        if (std::fabs(value) > 9e14)
            return {true, std::nullopt};
        return quillmark::Money::read(text).isRead() ? StoredDecimal{false, text} : ofReal(value);
    }
    default:
        return {};
    }
}

// The units Money reads a stored value as: 0 for no number, none beyond what may be stored.
inline std::optional<qint64> storedUnits(const QVariant& stored)
{
    const StoredDecimal decimal = storedDecimal(stored);
    if (decimal.beyond)
        return std::nullopt;
    return decimal.text ? quillmark::Money::read(*decimal.text).value.units() : 0;
}

// The sum of one column.
struct ColumnSum
{
    bool beyond = false; // a value beyond what a stored amount may hold
    Decimal sum;

    void add(const QVariant& stored)
    {
        const StoredDecimal decimal = storedDecimal(stored);
        beyond = beyond || decimal.beyond;
        if (decimal.text)
            sum += Decimal::of(*decimal.text);
    }
    // The exact sum; "" when not known.
    QString exact() const { return beyond ? QString() : sum.text(); }
    // The sum as Money reads it; none when not known or beyond the 64-bit range.
    std::optional<quillmark::Money> value() const
    {
        const quillmark::Money::Reading reading = quillmark::Money::read(exact());
        return !beyond && reading.isRead() ? std::optional<quillmark::Money>(reading.value) : std::nullopt;
    }
    // As the window's box and the workbook's summary row show it; "" when not known.
    QString shown() const { return value() ? value()->text(2) : QString(); }
};

struct RowsSum
{
    qint64 rows = 0;
    ColumnSum amount;
    ColumnSum tax;

    bool inRange() const { return amount.value() && tax.value(); }
    void add(const QVariant& storedAmount, const QVariant& storedTax)
    {
        ++rows;
        amount.add(storedAmount);
        tax.add(storedTax);
    }
};

// The result's rows walked as the exports walk them, and summed.
inline RowsSum rowsSum(database::Connection& connection, const quillmark::InvoiceQuery& query)
{
    RowsSum sum;
    query.forEachRow(connection, [&](const database::Recordset& row) {
        sum.add(row.value(QStringLiteral("AmountCharged")), row.value(QStringLiteral("SE")));
        return true;
    });
    return sum;
}

// A tax an older program computed in floating point: 0.35 x 0.1 is stored as 0.034999999999999996.
inline double floatingPointTax() { return 0.35 * 0.1; }

// Amounts and taxes at the edges, each amount a number: the result of them all can be exported.
inline std::vector<std::pair<QVariant, QVariant>> edgeAmountsAndTaxes()
{
    std::vector<std::pair<QVariant, QVariant>> rows;
    for (int i = 0; i < 13; ++i)
        rows.push_back({9999999999999.99, 0.12345});      // the form's largest amount; a fifth decimal
    for (const double value : {0.00005, 0.00015, 0.00025, 2.50005, 2.50015, 1234567.12345})
        rows.push_back({value, -value});                  // halves at the fifth decimal, both signs
    rows.push_back({-9999999999999.99, 0.01});
    for (const double value : {900719925474.0991, 900719925474.0992, 900719925474.0993, 724481722868.3669,
                               549755813888.0001, 562949953421.3125, 899999999999.9999})
        rows.push_back({value, -value});                  // units near 2^53, doubles a unit apart and more
    rows.push_back({QStringLiteral(" 0.12345 "), QStringLiteral("abc")}); // text; a text that is no number
    rows.push_back({qlonglong(7), QVariant()});           // an integer; no tax
    rows.push_back({QStringLiteral("724481722868.3669"), QStringLiteral("inf")});
    for (const double tax : {floatingPointTax(), 0.1 + 0.2, 1.15 * 0.13, 19.99 * 0.13, -floatingPointTax()})
        rows.push_back({tax * 10, tax});                  // computed in floating point: digits beyond the units
    return rows;
}

} // namespace totals_reference
