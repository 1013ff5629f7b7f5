#pragma once
// One verification record (a row of table Invoice in its verification layout) and the texts the
// record list shows for it. Amounts are fixed point with four decimals (1.00 is 10000), never
// floating point; the database keeps them as REAL, which holds cents exactly below 10^13.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillmark {

// The fixed list of verification results; the first two characters are the result code.
const QStringList& VerificationResultList();

// True for the results that carry no amount and no tax (21 and 22).
bool resultCarriesNoAmount(const QString& result);

// Amount text ("12.50", "-8", ".5", "1,234" is not one) as fixed point; nothing when it does not
// read as an amount: empty, a "-" anywhere but first, more than two decimals, or more than 13
// integer digits. Blanks at the ends and "￥" are ignored.
std::optional<qint64> amountFromText(const QString& text);

// Fixed point as "0.00": two decimals, a leading "-" when negative, no thousands separator.
QString amountText(qint64 fixed);

// A REAL from the database as fixed point, rounded to the cent; NULL counts as zero.
qint64 amountFromStored(const QVariant& stored);
// Fixed point as the REAL the database keeps.
double storedAmount(qint64 fixed);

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
    qint64 amount = 0;   // KPJE, fixed point
    qint64 tax = 0;      // SE, fixed point
};

// The text of one of the eleven columns after the row number (1 to 11), as recordListTexts gives it.
QString recordColumnText(const VerificationRecord& record, int column);

// The eleven texts after the row number, in the list's column order: type, result, code, books,
// copies, first and last number (eight digits), start and end date (yyyy-MM-dd), amount and tax.
QStringList recordListTexts(const VerificationRecord& record);

// A date column's text back as a date (invalid when it is none).
QDate dateFromListText(const QString& text);

} // namespace quillmark
