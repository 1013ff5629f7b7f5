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

// The shortest decimal text that reads back as the double.
QString realText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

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
    return read(realText(value), scale, {});
}

// A stored text read, with the decimal text it was read as.
struct TextReading
{
    Reading reading;
    QString decimal; // "" unless read
};

// A stored text: exactly the decimal it spells, or, in a form only a double reads (an exponent),
// as that double; a number beyond what a stored REAL may hold is refused either way. "inf" and
// "nan" spell no number.
TextReading readStoredText(const QString& text, int scale)
{
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number || !std::isfinite(value))
        return {notANumber(), {}};
    const Reading real = readReal(value, scale);
    if (real.status != NumberRead::Read)
        return {real, {}};
    const Reading exact = read(text, scale, {});
    return exact.status == NumberRead::Read ? TextReading{exact, text} : TextReading{real, realText(value)};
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
        return readStoredText(stored.toString().trimmed(), scale).reading;
    default:
        return notANumber();
    }
}

QString storedDecimalText(const QVariant& stored, int scale)
{
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(stored.toLongLong());
    case QMetaType::Double:
        return realText(stored.toDouble());
    case QMetaType::QString:
        return readStoredText(stored.toString().trimmed(), scale).decimal;
    default:
        return QString();
    }
}

std::optional<Scaled> fromStored(const QVariant& stored, int scale) { return scaledReading(readStored(stored, scale)); }

double toReal(qint64 units, int scale) { return double(units) / double(unitsPerWhole(scale)); }

} // namespace quillmark::fixedpoint

namespace quillmark {
namespace {

constexpr int kLimbDigits = 9;
constexpr quint32 kLimbBase = 1000000000;

// Digits (after the units) in limbs of nine, the last filled with zeros on the right.
std::vector<quint32> fractionLimbs(QStringView digits)
{
    std::vector<quint32> limbs;
    for (qsizetype at = 0; at < digits.size(); at += kLimbDigits) {
        const QStringView part = digits.mid(at, kLimbDigits);
        quint32 limb = 0;
        for (qsizetype i = 0; i < kLimbDigits; ++i)
            limb = limb * 10 + quint32(i < part.size() ? part[i].unicode() - u'0' : 0);
        limbs.push_back(limb);
    }
    return limbs;
}

// 1 minus a fraction that is not zero, in as many limbs.
std::vector<quint32> complement(std::vector<quint32> limbs)
{
    for (quint32& limb : limbs)
        limb = kLimbBase - 1 - limb;
    for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
        if (++*limb < kLimbBase)
            break;
        *limb = 0;
    }
    return limbs;
}

bool isZero(const std::vector<quint32>& limbs)
{
    return std::all_of(limbs.begin(), limbs.end(), [](quint32 limb) { return limb == 0; });
}

QString digitsOf(unsigned __int128 value)
{
    QString text;
    do {
        text.prepend(QChar(u'0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return text;
}

} // namespace

void MoneyTotal::add(const QVariant& stored)
{
    const fixedpoint::Reading reading = fixedpoint::readStored(stored, Money::kDecimals);
    switch (reading.status) {
    case NumberRead::NotANumber:
        return;
    case NumberRead::OutOfRange:
        m_unknown = true;
        return;
    case NumberRead::Read:
        break;
    }
    // A reading that dropped nothing is its decimal exactly; the others are added digit by digit.
    if (reading.beyond == 0)
        m_units += reading.units;
    else
        addDecimal(fixedpoint::storedDecimalText(stored, Money::kDecimals));
}

// decimal: an optional sign, digits and a point, as Money reads it.
void MoneyTotal::addDecimal(QStringView decimal)
{
    const bool negative = decimal.startsWith(u'-');
    if (negative || decimal.startsWith(u'+'))
        decimal = decimal.mid(1);
    const qsizetype point = decimal.indexOf(u'.');
    const QStringView whole = point < 0 ? decimal : decimal.left(point);
    const QStringView decimals = point < 0 ? QStringView() : decimal.mid(point + 1);
    __int128 units = 0;
    for (const QChar digit : whole)
        units = units * 10 + (digit.unicode() - u'0');
    for (qsizetype i = 0; i < Money::kDecimals; ++i)
        units = units * 10 + (i < decimals.size() ? decimals[i].unicode() - u'0' : 0);
    const qsizetype kept = std::min<qsizetype>(decimals.size(), Money::kDecimals);
    const std::vector<quint32> fraction = fractionLimbs(decimals.mid(kept));
    if (!negative || isZero(fraction)) {
        m_units += negative ? -units : units;
        addFraction(fraction);
        return;
    }
    // -(units + f) is -(units + 1) + (1 - f).
    m_units -= units + 1;
    addFraction(complement(fraction));
}

void MoneyTotal::addFraction(const std::vector<quint32>& fraction)
{
    if (fraction.size() > m_fraction.size())
        m_fraction.resize(fraction.size(), 0);
    quint32 carry = 0;
    for (size_t i = fraction.size(); i-- > 0;) {
        const quint32 sum = m_fraction[i] + fraction[i] + carry;
        carry = sum >= kLimbBase ? 1 : 0;
        m_fraction[i] = sum - carry * kLimbBase;
    }
    m_units += carry;
}

QString MoneyTotal::decimalText() const
{
    if (m_unknown)
        return QString();
    // The magnitude: |units + f| is -(units + 1) + (1 - f) for a negative sum with a fraction.
    const bool negative = m_units < 0;
    const bool whole = isZero(m_fraction);
    const auto units = static_cast<unsigned __int128>(negative ? -(m_units + (whole ? 0 : 1)) : m_units);
    const std::vector<quint32> fraction = negative && !whole ? complement(m_fraction) : m_fraction;
    constexpr unsigned __int128 perWhole = unsigned(Money::kUnitsPerWhole);
    QString decimals = digitsOf(units % perWhole).rightJustified(Money::kDecimals, u'0');
    for (const quint32 limb : fraction)
        decimals += QString::number(limb).rightJustified(kLimbDigits, u'0');
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    const QString magnitude = digitsOf(units / perWhole) + (decimals.isEmpty() ? QString() : u'.' + decimals);
    return negative ? u'-' + magnitude : magnitude;
}

std::optional<Money> MoneyTotal::value() const
{
    if (m_unknown)
        return std::nullopt;
    const Money::Reading reading = Money::read(decimalText());
    return reading.isRead() ? std::optional<Money>(reading.value) : std::nullopt;
}

} // namespace quillmark
