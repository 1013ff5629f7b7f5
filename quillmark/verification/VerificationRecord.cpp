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
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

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
    return QStringLiteral("%1%2.%3")
        .arg(fixed < 0 && cents != 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

qint64 amountFromStored(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return 0;
    return qint64(std::llround(stored.toDouble() * 100.0)) * kCentUnit;
}

double storedAmount(qint64 fixed) { return double(fixed / kCentUnit) / 100.0; }

QStringList recordListTexts(const VerificationRecord& record)
{
    return {record.type,
            record.result,
            record.code,
            QString::number(record.books),
            QString::number(record.copies),
            PadLeftZeros(record.firstNumber, 8),
            PadLeftZeros(record.lastNumber, 8),
            record.start.toString(kDateFormat),
            record.end.toString(kDateFormat),
            amountText(record.amount),
            amountText(record.tax)};
}

QDate dateFromListText(const QString& text) { return QDate::fromString(text, kDateFormat); }

} // namespace quillmark
