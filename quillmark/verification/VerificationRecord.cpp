/*
 * Holds the fixed result list and turns a record into the list's column texts: numbers padded to
 * eight digits, dates written yyyy-MM-dd and amounts rounded to two decimals.
 */
#include "quillmark/verification/VerificationRecord.h"

#include "quillmark/common/MGLOBALFUNCTION.h"

namespace quillmark {

const QStringList& VerificationResultList()
{
    static const QStringList results = {
        QStringLiteral("10正常填开"),         QStringLiteral("21填用作废"), QStringLiteral("22空白发票作废"),
        QStringLiteral("30未按规定开具发票"), QStringLiteral("31红字发票"), QStringLiteral("90其他")};
    return results;
}

bool resultCarriesNoAmount(const QString& result)
{
    // Compares with the whole entries "21填用作废" and "22空白发票作废", not just their two-character codes,
    // so the text must match an entry exactly.
    return result == VerificationResultList().at(1) || result == VerificationResultList().at(2);
}

QString recordColumnText(const VerificationRecord& record, int column)
{
    switch (column) {
    case 1: return record.type;
    case 2: return record.result;
    case 3: return record.code;
    case 4: return QString::number(record.books);
    case 5: return QString::number(record.copies);
    // Padded by PadLeftZeros to eight, the width of an invoice number.
    case 6: return PadLeftZeros(record.firstNumber, 8);
    case 7: return PadLeftZeros(record.lastNumber, 8);
    case 8: return record.start.toString(Qt::ISODate);
    case 9: return record.end.toString(Qt::ISODate);
    case 10: return Money::fromUnits(record.amount).text(2);
    case 11: return Money::fromUnits(record.tax).text(2);
    // Column 0 and any other outside 1 to 11 give ""; RecordRow.data supplies the row number
    // itself.
    default: return QString();
    }
}

QStringList recordListTexts(const VerificationRecord& record)
{
    QStringList texts;
    for (int column = 1; column <= 11; ++column)
        texts << recordColumnText(record, column);
    return texts;
}

QDate dateFromListText(const QString& text) { return QDate::fromString(text, Qt::ISODate); }

} // namespace quillmark
