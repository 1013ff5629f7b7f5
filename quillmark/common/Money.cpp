#include "quillmark/common/Money.h"

#include "quillmark/common/Blanks.h"

#include <cmath>
#include <limits>

namespace quillmark::fixedpoint {
namespace {

constexpr QChar kYuanSign(0xFFE5); // ￥
// Stored floating-point values beyond this do not keep four decimals and are refused.
constexpr double kLargestReal = 9e14;

bool allDigits(QStringView s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QStringView withoutLeadingZeros(QStringView digits)
{
    while (digits.startsWith(u'0'))
        digits = digits.mid(1);
    return digits;
}

std::optional<qint64> digitsValue(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits)
        if (__builtin_mul_overflow(value, 10, &value) || __builtin_add_overflow(value, c.unicode() - u'0', &value))
            return std::nullopt;
    return value;
}

// True when the digits after the kept ones round the kept value up, halves to even.
bool roundsUpBeyond(QStringView dropped, qint64 keptValue)
{
    if (dropped.isEmpty())
        return false;
    const int next = dropped[0].unicode() - u'0';
    bool moreAfter = false;
    for (const QChar c : dropped.mid(1))
        moreAfter = moreAfter || c != u'0';
    return next > 5 || (next == 5 && (moreAfter || keptValue % 2 != 0));
}

quint64 magnitudeOf(qint64 value) { return value < 0 ? 0 - quint64(value) : quint64(value); }

// magnitude / unit rounded as asked.
quint64 roundedQuotient(quint64 magnitude, quint64 unit, Rounding rounding)
{
    const quint64 quotient = magnitude / unit;
    const quint64 twiceRest = 2 * (magnitude % unit);
    const bool up = twiceRest > unit
        || (twiceRest == unit && (rounding == Rounding::HalfAwayFromZero || quotient % 2 != 0));
    return up ? quotient + 1 : quotient;
}

Reading notANumber() { return {NumberRead::NotANumber, 0}; }

Reading outOfRange(bool negative)
{
    return {NumberRead::OutOfRange, negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max()};
}

} // namespace

Reading read(QStringView text, int scale, const NumberForm& form)
{
    const QString trimmed = trimBlanks(form.yuanSign ? text.toString().remove(kYuanSign) : text.toString());
    QStringView rest(trimmed);
    const bool negative = rest.startsWith(u'-');
    if (negative || (form.plusSign && rest.startsWith(u'+')))
        rest = rest.mid(1);
    const qsizetype point = rest.indexOf(u'.');
    const QStringView whole = point < 0 ? rest : rest.left(point);
    const QStringView fraction = point < 0 ? QStringView() : rest.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return notANumber();
    if (form.maxDecimals >= 0 && fraction.size() > form.maxDecimals)
        return notANumber();
    const QStringView significant = withoutLeadingZeros(whole);
    if (form.maxIntegerDigits >= 0 && significant.size() > form.maxIntegerDigits)
        return outOfRange(negative);

    const QStringView kept = fraction.left(scale);
    std::optional<qint64> value = digitsValue(significant);
    const std::optional<qint64> decimals = digitsValue(kept);
    qint64 units = 0;
    if (!value || __builtin_mul_overflow(*value, unitsPerWhole(scale), &units)
        || __builtin_add_overflow(units, *decimals * unitsPerWhole(scale - int(kept.size())), &units))
        return outOfRange(negative);
    if (roundsUpBeyond(fraction.mid(kept.size()), units) && __builtin_add_overflow(units, 1, &units))
        return outOfRange(negative);
    return {NumberRead::Read, negative ? -units : units};
}

qint64 rounded(qint64 units, int scale, int decimals, Rounding rounding)
{
    const quint64 unit = quint64(unitsPerWhole(scale - decimals));
    quint64 quotient = roundedQuotient(magnitudeOf(units), unit, rounding);
    if (quotient * unit > quint64(std::numeric_limits<qint64>::max()))
        --quotient;
    const qint64 magnitude = qint64(quotient * unit);
    return units < 0 ? -magnitude : magnitude;
}

QString text(qint64 units, int scale, int decimals, Rounding rounding)
{
    const quint64 shown = roundedQuotient(magnitudeOf(units), quint64(unitsPerWhole(scale - decimals)), rounding);
    const quint64 perWhole = quint64(unitsPerWhole(decimals));
    QString result = QString::number(shown / perWhole);
    if (decimals > 0)
        result += u'.' + QString::number(shown % perWhole).rightJustified(decimals, u'0');
    return units < 0 && shown != 0 ? u'-' + result : result;
}

QString shortestText(qint64 units, int scale)
{
    const quint64 magnitude = magnitudeOf(units);
    const quint64 perWhole = quint64(unitsPerWhole(scale));
    QString result = QString::number(magnitude / perWhole);
    if (magnitude % perWhole != 0) {
        QString fraction = QString::number(magnitude % perWhole).rightJustified(scale, u'0');
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
        result += u'.' + fraction;
    }
    return units < 0 ? u'-' + result : result;
}

std::optional<qint64> fromWhole(qint64 whole, int scale)
{
    qint64 units = 0;
    if (__builtin_mul_overflow(whole, unitsPerWhole(scale), &units))
        return std::nullopt;
    return units;
}

std::optional<qint64> fromReal(double value, int scale, int decimals)
{
    if (!std::isfinite(value) || std::fabs(value) > kLargestReal)
        return std::nullopt;
    const double scaled = value * double(unitsPerWhole(decimals));
    if (std::fabs(scaled) >= 9e18)
        return std::nullopt;
    qint64 units = 0;
    if (__builtin_mul_overflow(qint64(std::llround(scaled)), unitsPerWhole(scale - decimals), &units))
        return std::nullopt;
    return units;
}

std::optional<qint64> fromStored(const QVariant& stored, int scale, int decimals)
{
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return fromWhole(stored.toLongLong(), scale);
    case QMetaType::Double:
        return fromReal(stored.toDouble(), scale, decimals);
    case QMetaType::QString: {
        bool number = false;
        const double value = stored.toString().trimmed().toDouble(&number);
        return number ? fromReal(value, scale, decimals) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

double toReal(qint64 units, int scale) { return double(units) / double(unitsPerWhole(scale)); }

} // namespace quillmark::fixedpoint
