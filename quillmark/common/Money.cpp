#include "quillmark/common/Money.h"

#include "quillmark/common/Blanks.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmark::fixedpoint {
namespace {

constexpr QChar kYuanSign(0xFFE5); // ￥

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

bool onlyZeros(QStringView digits)
{
    return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0'; });
}

// True when the digits after the kept ones round the kept value up, halves to even.
bool roundsUpBeyond(QStringView dropped, qint64 keptValue)
{
    if (dropped.isEmpty())
        return false;
    const int next = dropped[0].unicode() - u'0';
    return next > 5 || (next == 5 && (!onlyZeros(dropped.mid(1)) || keptValue % 2 != 0));
}

quint64 magnitudeOf(qint64 value) { return value < 0 ? 0 - quint64(value) : quint64(value); }

// What lay beyond the units, against their magnitude.
int beyondMagnitude(qint64 units, int beyond) { return units < 0 ? -beyond : beyond; }

// magnitude / unit rounded as asked; a half goes the way of what lay beyond the magnitude, when
// anything did, so that the number it came from is rounded once.
quint64 roundedQuotient(quint64 magnitude, quint64 unit, Rounding rounding, int beyond)
{
    const quint64 quotient = magnitude / unit;
    const quint64 twiceRest = 2 * (magnitude % unit);
    const bool halfUp = beyond != 0 ? beyond > 0 : rounding == Rounding::HalfAwayFromZero || quotient % 2 != 0;
    const bool up = twiceRest > unit || (twiceRest == unit && halfUp);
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
    const QStringView dropped = fraction.mid(kept.size());
    std::optional<qint64> value = digitsValue(significant);
    const std::optional<qint64> decimals = digitsValue(kept);
    qint64 units = 0;
    if (!value || __builtin_mul_overflow(*value, unitsPerWhole(scale), &units)
        || __builtin_add_overflow(units, *decimals * unitsPerWhole(scale - int(kept.size())), &units))
        return outOfRange(negative);
    const bool up = roundsUpBeyond(dropped, units);
    if (up && __builtin_add_overflow(units, 1, &units))
        return outOfRange(negative);
    const int beyond = up ? -1 : (onlyZeros(dropped) ? 0 : 1);
    return {NumberRead::Read, negative ? -units : units, negative ? -beyond : beyond};
}

qint64 rounded(qint64 units, int scale, int decimals, Rounding rounding, int beyond)
{
    decimals = std::clamp(decimals, 0, scale);
    const quint64 unit = quint64(unitsPerWhole(scale - decimals));
    quint64 quotient = roundedQuotient(magnitudeOf(units), unit, rounding, beyondMagnitude(units, beyond));
    if (quotient * unit > quint64(std::numeric_limits<qint64>::max()))
        --quotient;
    const qint64 magnitude = qint64(quotient * unit);
    return units < 0 ? -magnitude : magnitude;
}

QString text(qint64 units, int scale, int decimals, Rounding rounding, int beyond)
{
    decimals = std::clamp(decimals, 0, scale);
    const quint64 shown = roundedQuotient(magnitudeOf(units), quint64(unitsPerWhole(scale - decimals)), rounding,
                                          beyondMagnitude(units, beyond));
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

namespace {

std::optional<Scaled> scaledReading(const Reading& reading)
{
    return reading.status == NumberRead::Read ? std::optional<Scaled>(Scaled{reading.units, reading.beyond})
                                              : std::nullopt;
}

// The decimal number a double stands for: its shortest form, which reads back as the same double.
Reading readReal(double value, int scale)
{
    if (std::isnan(value))
        return notANumber();
    if (!std::isfinite(value) || std::fabs(value) > kLargestStoredReal)
        return outOfRange(value < 0);
    // Where neighbouring doubles lie less than one unit apart, at most one whole number of units
    // reads back as the double, and then no shorter decimal does: most stored values have no more
    // decimals than the scale and are read here. Farther apart (from 2^39 for four decimals) a
    // shorter decimal may read back as well, and only the shortest text tells.
    const double perWhole = double(unitsPerWhole(scale));
    const double magnitude = std::fabs(value);
    if ((std::nextafter(magnitude, std::numeric_limits<double>::infinity()) - magnitude) * perWhole < 1.0) {
        const qint64 nearest = std::llround(value * perWhole);
        if (double(nearest) / perWhole == value)
            return {NumberRead::Read, nearest, 0};
    }
    return read(QString::number(value, 'f', QLocale::FloatingPointShortest), scale, {});
}

// A stored text: exactly the decimal it spells, or, in a form only a double reads (an exponent),
// as that double; a number beyond what a stored REAL may hold is refused either way. "inf" and
// "nan" spell no number.
Reading readStoredText(const QString& text, int scale)
{
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || !std::isfinite(value))
        return notANumber();
    const Reading real = readReal(value, scale);
    if (real.status != NumberRead::Read)
        return real;
    const Reading exact = read(text, scale, {});
    return exact.status == NumberRead::Read ? exact : real;
}

} // namespace

std::optional<Scaled> fromReal(double value, int scale) { return scaledReading(readReal(value, scale)); }

Reading readStored(const QVariant& stored, int scale)
{
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 whole = stored.toLongLong();
        const std::optional<qint64> units = fromWhole(whole, scale);
        return units ? Reading{NumberRead::Read, *units, 0} : outOfRange(whole < 0);
    }
    case QMetaType::Double:
        return readReal(stored.toDouble(), scale);
    case QMetaType::QString:
        return readStoredText(stored.toString().trimmed(), scale);
    default:
        return notANumber();
    }
}

std::optional<Scaled> fromStored(const QVariant& stored, int scale) { return scaledReading(readStored(stored, scale)); }

double toReal(qint64 units, int scale) { return double(units) / double(unitsPerWhole(scale)); }

} // namespace quillmark::fixedpoint
