#pragma once
// What the query's totals must be, worked out apart from the statement: every stored amount and
// tax of the result, as the database layer reads it back, taken by Money::read from the text it
// is written as (a REAL's shortest decimal text) and added in 128 bits. And the edge values that
// test it: the form's largest amount, halves at the fifth decimal, negatives, values whose units
// lie near 2^53 (where doubles lie more than a ten-thousandth apart), stored text and integers.
#include "platform/database/Recordset.h"
#include "quillmark/common/Money.h"
#include "quillmark/queries/InvoiceQuery.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace totals_reference {

// One stored value: its units, or none for a number beyond what a stored amount may hold;
// a value that is no number (NULL, a text such as "abc") is 0 units.
struct ValueUnits
{
    bool beyond = false;
    qint64 units = 0;
};

inline ValueUnits unitsOfText(const QString& text)
{
    const quillmark::Money::Reading reading = quillmark::Money::read(text);
    return {reading.status == quillmark::NumberRead::OutOfRange, reading.value.units()};
}

inline ValueUnits unitsOfReal(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 9e14)
        return {true, 0};
    return unitsOfText(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

inline ValueUnits storedUnits(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::Double:
        return unitsOfReal(stored.toDouble());
    case QMetaType::LongLong:
        return unitsOfText(QString::number(stored.toLongLong()));
    case QMetaType::QString: {
        // A text is the decimal it spells; one with an exponent the REAL it reads as.
        const QString text = stored.toString().trimmed();
        bool number = false;
        const double value = text.toDouble(&number);
        if (!number || !std::isfinite(value))
            return {};
        if (std::fabs(value) > 9e14)
            return {true, 0};
        return quillmark::Money::read(text).isRead() ? unitsOfText(text) : unitsOfReal(value);
    }
    default:
        return {};
    }
}

struct RowsSum
{
    qint64 rows = 0;
    __int128 amount = 0;
    __int128 tax = 0;
    bool beyond = false; // a value beyond what a stored amount may hold

    bool fits(__int128 sum) const
    {
        return sum >= std::numeric_limits<qint64>::min() && sum <= std::numeric_limits<qint64>::max();
    }
    bool inRange() const { return !beyond && fits(amount) && fits(tax); }
    void add(const QVariant& storedAmount, const QVariant& storedTax)
    {
        ++rows;
        const ValueUnits a = storedUnits(storedAmount);
        const ValueUnits t = storedUnits(storedTax);
        beyond = beyond || a.beyond || t.beyond;
        amount += a.units;
        tax += t.units;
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

// A sum shown at two decimals, as the window and the workbook show it.
inline QString shown(__int128 units) { return quillmark::Money::fromUnits(qint64(units)).text(2); }

// All the digits of a number of units.
inline std::string digits(__int128 units)
{
    unsigned __int128 magnitude = units < 0 ? 0 - (unsigned __int128)units : (unsigned __int128)units;
    std::string text;
    do {
        text.insert(text.begin(), char('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return units < 0 ? '-' + text : text;
}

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
    return rows;
}

} // namespace totals_reference
