#pragma once
// One verification record (a row of table Invoice in its verification layout) and the texts the
// record list shows for it. Amounts are Money units (1.00 is 10000), never floating point; the
// database keeps them as REAL, which holds cents exactly below 10^13. A stored amount is read with
// all its decimals (an older or restored database may hold three) and rounded to cents only where
// it is shown, as the query windows do.
#include "quillmark/common/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace quillmark {

// The fixed list of verification results; the first two characters are the result code.
const QStringList& VerificationResultList();

// True for the results that carry no amount and no tax (21 and 22).
bool resultCarriesNoAmount(const QString& result);

// The amounts the entry window takes: at most two decimals and 13 integer digits (REAL keeps cents
// exactly below 10^13), a leading "-" but no "+"; blanks at the ends and "￥" are disregarded.
inline constexpr NumberForm kEnteredAmount{.maxDecimals = 2, .maxIntegerDigits = 13, .plusSign = false};

// A REAL from the database as Money units; NULL counts as zero.
inline qint64 amountFromStored(const QVariant& stored) { return Money::fromStored(stored).value_or(Money()).units(); }
// Money units as the REAL the database keeps.
inline double storedAmount(qint64 units) { return Money::fromUnits(units).toReal(); }

struct VerificationRecord
{
    qint64 id = 0;
    QString type;        // FPZL
    QString result;      // YJJG
    QString code;        // FPDM
    qint64 books = 0;    // BS
    qint64 copies = 0;   // FS
    QString firstNumber; // FPQH
    QString lastNumber;  // FPZH
    QDate start;         // Dateqs
    QDate end;           // Datejz
    qint64 amount = 0;   // KPJE, Money units
    qint64 tax = 0;      // SE, Money units
};

// The text of one of the eleven columns after the row number (1 to 11), as recordListTexts gives it.
QString recordColumnText(const VerificationRecord& record, int column);

// The eleven texts after the row number, in the list's column order: type, result, code, books,
// copies, first and last number (eight digits), start and end date (yyyy-MM-dd), amount and tax.
QStringList recordListTexts(const VerificationRecord& record);

// A date column's text back as a date (invalid when it is none).
QDate dateFromListText(const QString& text);

} // namespace quillmark
