#include "quillmark/verification/VerificationRecord.h"

#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"

#include <QVariant>
#include <cmath>

namespace quillmark {
namespace {

constexpr qint64 kFixedScale = 10000;
constexpr qint64 kCentUnit = 100; // fixed-point units in a cent
constexpr int kMaxIntegerDigits = 13;
constexpr int kMaxDecimals = 2;

bool allDigits(QStringView s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

qint64 digitsValue(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

} // namespace

const QStringList& VerificationResultList()
{
    static const QStringList results = {
        QStringLiteral("10正常填开"),         QStringLiteral("21填用作废"), QStringLiteral("22空白发票作废"),
        QStringLiteral("30未按规定开具发票"), QStringLiteral("31红字发票"), QStringLiteral("90其他")};
    return results;
}

bool resultCarriesNoAmount(const QString& result)
{
    return result == VerificationResultList().at(1) || result == VerificationResultList().at(2);
}

std::optional<qint64> amountFromText(const QString& text)
{
    QString rest = trimBlanks(QString(text).remove(QChar(0xFFE5)));
    const bool negative = rest.startsWith(u'-');
    if (negative)
        rest.remove(0, 1);
    const qsizetype point = rest.indexOf(u'.');
    QStringView whole = QStringView(rest).left(point < 0 ? rest.size() : point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(rest).mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction)
        || fraction.size() > kMaxDecimals)
        return std::nullopt;
    while (whole.startsWith(u'0'))
        whole = whole.mid(1);
    if (whole.size() > kMaxIntegerDigits)
        return std::nullopt;
    qint64 decimals = digitsValue(fraction);
    for (qsizetype i = fraction.size(); i < 4; ++i)
        decimals *= 10;
    const qint64 value = digitsValue(whole) * kFixedScale + decimals;
    return negative ? -value : value;
}

QString amountText(qint64 fixed)
{
    const quint64 magnitude = fixed < 0 ? 0 - quint64(fixed) : quint64(fixed);
    const quint64 cents = (magnitude + kCentUnit / 2) / kCentUnit; // half away from zero
    QString text = QString::number(cents / 100);
    if (fixed < 0 && cents != 0)
        text.prepend(u'-');
    const int fraction = int(cents % 100);
    text += u'.';
    text += QChar(u'0' + fraction / 10);
    text += QChar(u'0' + fraction % 10);
    return text;
}

qint64 amountFromStored(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return 0;
    return qint64(std::llround(stored.toDouble() * 100.0)) * kCentUnit;
}

double storedAmount(qint64 fixed) { return double(fixed / kCentUnit) / 100.0; }

QString recordColumnText(const VerificationRecord& record, int column)
{
    switch (column) {
    case 1: return record.type;
    case 2: return record.result;
    case 3: return record.code;
    case 4: return QString::number(record.books);
    case 5: return QString::number(record.copies);
    case 6: return PadLeftZeros(record.firstNumber, 8);
    case 7: return PadLeftZeros(record.lastNumber, 8);
    case 8: return record.start.toString(Qt::ISODate);
    case 9: return record.end.toString(Qt::ISODate);
    case 10: return amountText(record.amount);
    case 11: return amountText(record.tax);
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
