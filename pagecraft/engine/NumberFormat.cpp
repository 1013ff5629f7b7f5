#include "NumberFormat.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace pagecraft::numbers {

namespace {

QString groupThousands(const QString& digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return grouped;
}

// A number as decimal digits: the whole part (at least "0") and the fraction without trailing zeros.
struct Decimal
{
    bool negative = false;
    QString whole;
    QString fraction;
};

// The shortest decimal form of value with at most 15 significant digits, so a typed amount such as
// 9876543.21 comes back as typed and not as the binary value's longer expansion.
Decimal decimalOf(double value)
{
    constexpr int Significant = 15;
    // "d.dddddddddddddde±x": the value rounded to 15 significant digits.
    const QString scientific = QString::number(std::fabs(value), 'e', Significant - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    const int pointAt = scientific.mid(e + 1).toInt() + 1; // digits before the decimal point
    Decimal decimal;
    decimal.negative = std::signbit(value);
    if (pointAt <= 0) {
        decimal.whole = QStringLiteral("0");
        decimal.fraction = QString(-pointAt, QLatin1Char('0')) + digits;
    } else if (pointAt >= Significant) {
        decimal.whole = digits + QString(pointAt - Significant, QLatin1Char('0'));
    } else {
        decimal.whole = digits.left(pointAt);
        decimal.fraction = digits.mid(pointAt);
    }
    while (decimal.fraction.endsWith(QLatin1Char('0')))
        decimal.fraction.chop(1);
    return decimal;
}

// Cuts the fraction to at most decimals digits, rounding half away from zero.
void roundToDecimals(Decimal& decimal, int decimals)
{
    if (decimal.fraction.size() <= decimals)
        return;
    const bool up = decimal.fraction[decimals] >= QLatin1Char('5');
    decimal.fraction.truncate(decimals);
    if (!up)
        return;
    QString digits = decimal.whole + decimal.fraction;
    qsizetype i = digits.size() - 1;
    for (; i >= 0 && digits[i] == QLatin1Char('9'); --i)
        digits[i] = QLatin1Char('0');
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    decimal.whole = digits.left(digits.size() - decimals);
    decimal.fraction = digits.right(decimals);
}

} // namespace

std::optional<double> parse(const QString& text)
{
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString format(double value, int minDecimals, int maxDecimals, bool grouped)
{
    Decimal decimal = decimalOf(value);
    roundToDecimals(decimal, maxDecimals);
    while (decimal.fraction.size() > minDecimals && decimal.fraction.endsWith(QLatin1Char('0')))
        decimal.fraction.chop(1);
    while (decimal.fraction.size() < minDecimals)
        decimal.fraction += QLatin1Char('0');
    // A value that rounds to zero prints without a sign.
    const auto nonZero = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
    const bool negative = decimal.negative
        && (std::any_of(decimal.whole.cbegin(), decimal.whole.cend(), nonZero)
            || std::any_of(decimal.fraction.cbegin(), decimal.fraction.cend(), nonZero));
    QString result = negative ? QStringLiteral("-") : QString();
    result += grouped ? groupThousands(decimal.whole) : decimal.whole;
    if (!decimal.fraction.isEmpty())
        result += QLatin1Char('.') + decimal.fraction;
    return result;
}

QString formatText(const QString& text, int minDecimals, int maxDecimals, bool grouped)
{
    const auto value = parse(text);
    return value ? format(*value, minDecimals, maxDecimals, grouped) : text;
}

std::optional<QString> toWholeNumber(const QString& text)
{
    const auto value = parse(text);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < double(std::numeric_limits<qint32>::min())
        || rounded > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return QString::number(qint32(rounded));
}

} // namespace pagecraft::numbers
