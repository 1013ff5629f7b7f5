/*
 * Pure text helpers for the invoice: unit conversion, cutting lines by code page 936 bytes, label
 * texts, and reading and writing numbers. None of them touches the printer.
 */
#include "quillmark/printing/InvoiceText.h"

#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace quillmark {
namespace {
const QString kPayeeLabel = QStringLiteral("收款单位名称(盖章):");
constexpr int16_t kPayeeFirstLine = 26;
constexpr int16_t kPayeeSecondLine = 80;
constexpr int16_t kDefaultPayerWidth = 40;

// Rounds halves to the even neighbour (the default rounding mode of the floating-point unit).
double roundHalfEven(double value) { return std::nearbyint(value); }
} // namespace

std::optional<int16_t> tenthsOfMillimetre(int32_t thousandths)
{
    // 215050 / 100 = 2150.5, which rounds to 2150, the even neighbour.
    const double tenths = roundHalfEven(double(thousandths) / 100.0);
    if (tenths < std::numeric_limits<int16_t>::min() || tenths > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return int16_t(tenths);
}

int16_t SplitPosByBytes(const QString& text, int16_t width, int16_t line)
{
    const int limit = (int(line) + 1) * int(width);
    // "abc" at width 10 gives 4, so a caller's left() takes the whole text.
    if (AnsiByteLength(text) < limit)
        return int16_t(text.size() + 1);
    // No line before this one can end past half its bytes in characters, so the search may start
    // there.
    int count = int(roundHalfEven(double(width) / 2.0 * double(line)));
    count = std::max(count, 0);
    int bytes = AnsiByteLength(QStringView(text).left(count));
    // Adds one character at a time until the prefix reaches the limit. At width 26, a Chinese
    // character that starts at byte 25 takes the prefix to 27 and stays on the line.
    while (bytes < limit && count < text.size()) {
        bytes += AnsiByteLength(QStringView(text).mid(count, 1));
        ++count;
    }
    return int16_t(count);
}

QStringList payeeLines(const QString& name)
{
    if (AnsiByteLength(name) <= kPayeeFirstLine)
        return {kPayeeLabel + name};
    const int16_t first = SplitPosByBytes(name, kPayeeFirstLine, 0);
    QStringList lines{kPayeeLabel + name.left(first)};
    const QString rest = name.mid(first);
    // A blank remainder adds no second line.
    if (isBlank(rest))
        return lines;
    lines.append(rest.left(SplitPosByBytes(rest, kPayeeSecondLine, 0)));
    return lines;
}

QStringList payerLines(const QString& name, int16_t width)
{
    if (AnsiByteLength(name) <= width)
        return {name};
    const int16_t first = SplitPosByBytes(name, width, 0);
    const int16_t second = SplitPosByBytes(name, width, 1);
    return {name.left(first), name.mid(first, second - first)};
}

int16_t payerLineWidth(const QString& setting)
{
    bool whole = false;
    const int width = trimBlanks(setting).toInt(&whole);
    // The upper bound keeps twice the width, the byte limit of the second line, within int16_t.
    if (!whole || width <= 0 || width > std::numeric_limits<int16_t>::max() / 2)
        return kDefaultPayerWidth;
    return int16_t(width);
}

QString fiscalCodeText(const QString& code)
{
    QStringList groups;
    // mid past the end gives an empty group: "1234567890" gives "1234 5678 90" followed by two
    // blanks.
    for (int start = 0; start < 20; start += 4)
        groups.append(code.mid(start, 4));
    return QStringLiteral("税控码：") + groups.join(QLatin1Char(' '));
}

std::optional<double> settingNumber(const QString& text)
{
    bool number = false;
    // The C locale always reads the point as the decimal separator. Infinities and NaN are
    // refused.
    const double value = QLocale::c().toDouble(trimBlanks(text), &number);
    if (!number || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString shortestDecimal(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // 100 / 3 with 2 decimals: 3333.33 rounds to 3333, giving "33.33".
    QString text = QString::number(roundHalfEven(value * scale) / scale, 'f', decimals);
    // Zeros are stripped only after a point, so "100" at 0 decimals stays "100".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace quillmark
