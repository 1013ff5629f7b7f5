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
    QString text = QString::number(value, 'f', maxDecimals);
    bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    // A value that rounds to zero prints without a sign.
    const auto nonZero = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
    negative = negative && std::any_of(text.cbegin(), text.cend(), nonZero);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (grouped)
        whole = groupThousands(whole);
    QString result = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty() || minDecimals > 0)
        result += QLatin1Char('.') + fraction;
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
