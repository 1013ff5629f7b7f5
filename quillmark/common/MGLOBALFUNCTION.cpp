#include "quillmark/common/MGLOBALFUNCTION.h"

#include "platform/codepage/Gbk.h"
#include "quillmark/common/Blanks.h"

#include <QLineEdit>
#include <QLocale>
#include <array>
#include <cmath>
#include <optional>

namespace quillmark {
namespace {

constexpr QChar kYuanSign(0xFFE5); // ￥
constexpr double kMaxQuantityDigits = 16777215.0; // 2^24 - 1
constexpr int kQuantityDecimals = 8;
constexpr int kAmountDecimals = 2;
constexpr qsizetype kMaxMoneyLength = 32767; // longer texts overflow the check's character counter
constexpr qint64 kFixedScale = 10000;        // fixed-point amounts carry four decimal places
constexpr qint64 kCentsUnit = kFixedScale / 100;
constexpr int kInvoiceNumberDigits = 8;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

enum class Scan { Refused, EndedByReturn, Passed };

// Looks at the characters from the first: a carriage return ends the scan at once, a line feed is
// let through, any other character that is not a digit (or a point, where allowed) refuses.
Scan scanCharacters(QStringView s, bool allowPoint)
{
    for (const QChar c : s) {
        if (c == u'\r')
            return Scan::EndedByReturn;
        if (!isDigit(c) && c != u'\n' && !(allowPoint && c == u'.'))
            return Scan::Refused;
    }
    return Scan::Passed;
}

// The number of characters after the first point, or -1 without a point.
qsizetype charactersAfterPoint(QStringView s)
{
    const qsizetype point = s.indexOf(u'.');
    return point < 0 ? -1 : s.size() - point - 1;
}

bool holdsSecondPoint(QStringView s)
{
    const qsizetype point = s.indexOf(u'.');
    return point >= 0 && s.indexOf(u'.', point + 1) >= 0;
}

// A number as the conversions read it: blanks at the ends, an optional sign, digits with at most
// one point and at least one digit.
struct NumberParts
{
    bool negative = false;
    QString whole;
    QString fraction;
};

bool allDigits(QStringView s)
{
    for (const QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

std::optional<NumberParts> splitNumber(QStringView text)
{
    QString rest = trimBlanks(text);
    NumberParts parts;
    if (rest.startsWith(u'-') || rest.startsWith(u'+')) {
        parts.negative = rest.startsWith(u'-');
        rest.remove(0, 1);
    }
    const qsizetype point = rest.indexOf(u'.');
    parts.whole = point < 0 ? rest : rest.left(point);
    parts.fraction = point < 0 ? QString() : rest.mid(point + 1);
    if (parts.whole.isEmpty() && parts.fraction.isEmpty())
        return std::nullopt;
    if (!allDigits(parts.whole) || !allDigits(parts.fraction))
        return std::nullopt;
    return parts;
}

std::optional<double> toDouble(QStringView text)
{
    const auto parts = splitNumber(text);
    if (!parts)
        return std::nullopt;
    const QString canonical = (parts->negative ? QStringLiteral("-") : QString())
        + (parts->whole.isEmpty() ? QStringLiteral("0") : parts->whole) + u'.'
        + (parts->fraction.isEmpty() ? QStringLiteral("0") : parts->fraction);
    bool ok = false;
    const double value = QLocale::c().toDouble(canonical, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The decimals beyond the fourth round the fourth half to even.
bool roundsUpBeyondFourth(QStringView fraction, qint64 keptValue)
{
    if (fraction.size() <= 4)
        return false;
    const int next = fraction[4].digitValue();
    bool moreAfter = false;
    for (const QChar c : fraction.mid(5))
        moreAfter = moreAfter || c != u'0';
    return next > 5 || (next == 5 && (moreAfter || keptValue % 2 != 0));
}

// The text as a fixed-point number scaled by 10000; nothing when it does not read as a number or
// overflows the 64-bit range.
std::optional<qint64> toFixed(QStringView text)
{
    const auto parts = splitNumber(text);
    if (!parts)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : parts->whole)
        if (__builtin_mul_overflow(value, 10, &value)
            || __builtin_add_overflow(value, c.digitValue(), &value))
            return std::nullopt;
    if (__builtin_mul_overflow(value, kFixedScale, &value))
        return std::nullopt;
    qint64 decimals = 0;
    for (int i = 0; i < 4; ++i)
        decimals = decimals * 10 + (i < parts->fraction.size() ? parts->fraction[i].digitValue() : 0);
    if (roundsUpBeyondFourth(parts->fraction, decimals))
        ++decimals;
    if (__builtin_add_overflow(value, decimals, &value))
        return std::nullopt;
    return parts->negative ? -value : value;
}

quint64 magnitudeOf(qint64 value) { return value < 0 ? 0 - quint64(value) : quint64(value); }

// value / unit rounded half away from zero, as the number formats round.
qint64 roundedDivision(qint64 value, qint64 unit)
{
    const quint64 magnitude = magnitudeOf(value);
    qint64 quotient = qint64(magnitude / quint64(unit));
    if (2 * (magnitude % quint64(unit)) >= quint64(unit))
        ++quotient;
    return value < 0 ? -quotient : quotient;
}

// Cents as "0.00" text.
QString centsText(qint64 cents)
{
    const quint64 magnitude = magnitudeOf(cents);
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

void emptyToZero(QString& text)
{
    if (text.isEmpty())
        text = QStringLiteral("0");
}

// A blank amount counts as zero.
std::optional<qint64> amountValue(QStringView text)
{
    return isBlank(text) ? std::optional<qint64>(0) : toFixed(text);
}

// Two decimals appended as needed: "12" -> "12.00", "12.5" -> "12.50", "12." -> "12.00".
QString withTwoDecimals(const QString& s)
{
    const qsizetype after = charactersAfterPoint(s);
    if (after < 0)
        return s + QStringLiteral(".00");
    if (after >= kAmountDecimals)
        return s;
    return s + QString(kAmountDecimals - after, u'0');
}

bool isZeroOrPoint(QStringView s) { return s == u"0" || s == u"."; }

QString withLeadingZero(const QString& s) { return s.startsWith(u'.') ? u'0' + s : s; }

// The shortest decimal form of a number, without exponent and with a "0" before the point below 1.
QString shortestText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

const std::array<QString, 10> kCapitalDigits = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};

const QString& capitalOf(QChar digit) { return kCapitalDigits[digit.digitValue()]; }

// Integer digits in capitals, read from the right in three groups (units, 万, 亿); at most 13
// digits are read, the 13th as 万 of the 亿 group.
QString integerWords(QStringView digits)
{
    static const std::array<QString, 5> placeUnits = {
        QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("万")};
    const QString zero = kCapitalDigits[0];
    constexpr int kReadDigits = 13;
    enum { Units, TenThousands, HundredMillions };
    std::array<QString, 3> groups;

    const qsizetype count = std::min<qsizetype>(digits.size(), kReadDigits);
    for (int position = 1; position <= count; ++position) {
        const QChar digit = digits[digits.size() - position];
        const int group = std::min((position - 1) / 4, int(HundredMillions));
        const int place = position == kReadDigits ? 4 : (position - 1) % 4;
        QString& text = groups[group];
        if (place == 0) {
            text = capitalOf(digit);
        } else if (digit != u'0') {
            text.prepend(capitalOf(digit) + placeUnits[place]);
        } else {
            const bool marksZero = place == 1 || place == 2 || (place == 3 && group == Units);
            if (marksZero && !text.startsWith(zero))
                text.prepend(zero);
        }
    }

    for (QString& text : groups)
        if (text.endsWith(zero))
            text.chop(zero.size());
    if (!groups[TenThousands].isEmpty())
        groups[TenThousands] += QStringLiteral("万");
    if (!groups[HundredMillions].isEmpty())
        groups[HundredMillions] += QStringLiteral("亿");
    return groups[HundredMillions] + groups[TenThousands] + groups[Units];
}

// The words of a cleaned, non-zero amount text without sign.
QString amountWords(QStringView amount)
{
    const qsizetype point = amount.indexOf(u'.');
    const QStringView integer = point < 0 ? amount : amount.left(point);
    const QStringView decimals = point < 0 ? QStringView() : amount.mid(point + 1);

    const bool hasJiao = decimals.size() >= 1 && decimals[0] != u'0';
    const bool hasFen = decimals.size() >= 2 && decimals[1] != u'0';
    QString cents;
    if (hasJiao)
        cents += capitalOf(decimals[0]) + QStringLiteral("角");
    if (hasFen)
        cents += capitalOf(decimals[1]) + QStringLiteral("分");

    const QString words = integerWords(integer);
    const QString yuan = words.isEmpty() ? QString() : words + QStringLiteral("元");
    if (!hasJiao && !hasFen)
        return words.isEmpty() ? QString() : yuan + QStringLiteral("整");
    if (!hasJiao)
        return words.isEmpty() ? cents : yuan + QStringLiteral("零") + cents;
    if (!hasFen)
        return yuan + cents + QStringLiteral("整");
    return yuan + cents;
}

} // namespace

bool IsMoney(QString& s)
{
    s = trimBlanks(s);
    s.remove(u'-');
    s.remove(kYuanSign);
    if (s.isEmpty() || s == u"0")
        return true;
    if (s.size() > kMaxMoneyLength)
        return false;
    const Scan scan = scanCharacters(s, true);
    if (scan != Scan::Passed)
        return scan == Scan::EndedByReturn;
    return charactersAfterPoint(s) <= kAmountDecimals && !holdsSecondPoint(s);
}

bool IsNonNegInteger(QString& s)
{
    s = trimBlanks(s);
    if (s.isEmpty() || s == u"0")
        return true;
    return scanCharacters(s, false) != Scan::Refused;
}

bool IsValidQuantity(QString& s)
{
    s = trimBlanks(s);
    if (s.isEmpty() || s == u"0")
        return true;
    const Scan scan = scanCharacters(s, true);
    if (scan != Scan::Passed)
        return scan == Scan::EndedByReturn;
    const qsizetype after = charactersAfterPoint(s);
    if (after > kQuantityDecimals)
        return false;
    if (after == kQuantityDecimals) {
        if (s.startsWith(u'.'))
            return false;
        if (s.startsWith(u'0')) {
            const auto decimals = toDouble(QStringView(s).right(kQuantityDecimals));
            if (!decimals || *decimals > kMaxQuantityDigits)
                return false;
        }
    }
    if (holdsSecondPoint(s))
        return false;
    const auto value = toDouble(s);
    if (!value)
        return false;
    s = shortestText(*value).remove(u'.');
    const auto digits = toDouble(s);
    return digits && *digits <= kMaxQuantityDigits;
}

QString MultiplyAmount(QString& a, QString& b)
{
    a.remove(kYuanSign);
    b.remove(kYuanSign);
    if (isBlank(a) || isBlank(b))
        return QString();
    const auto first = toDouble(a);
    const auto second = toDouble(b);
    if (!first || !second)
        return QString();
    const double cents = std::nearbyint(*first * *second * 100.0); // half to even
    if (cents == 0.0 || !std::isfinite(cents))
        return QString();
    return QString::number(cents / 100.0, 'f', kAmountDecimals);
}

QString PadDecimals(const QString& s)
{
    if (s.isEmpty() || isZeroOrPoint(s))
        return QString();
    return withTwoDecimals(s);
}

void PadDecimalsBox(QLineEdit* box)
{
    if (!box || box->text().isEmpty())
        return;
    const QString text = box->text();
    box->setText(isZeroOrPoint(text) ? QString() : withTwoDecimals(withLeadingZero(text)));
}

void NormalizeAmountBox(QLineEdit* box)
{
    if (!box)
        return;
    const QString text = trimBlanks(QString(box->text()).remove(kYuanSign));
    if (text.isEmpty())
        return;
    box->setText(isZeroOrPoint(text) ? QString() : withLeadingZero(text));
}

QString AddAmounts(QString& a, QString& b)
{
    for (QString* amount : {&a, &b}) {
        amount->remove(kYuanSign);
        amount->remove(u'-');
        emptyToZero(*amount);
    }
    const auto first = amountValue(a);
    const auto second = amountValue(b);
    qint64 sum = 0;
    if (!first || !second || __builtin_add_overflow(*first, *second, &sum))
        return QString();
    const qint64 cents = roundedDivision(sum, kCentsUnit);
    if (cents == 0)
        return QString();
    return kYuanSign + centsText(cents);
}

QString EndNumber(QString& start, QString& count)
{
    emptyToZero(start);
    emptyToZero(count);
    const auto first = toFixed(start);
    const auto copies = toFixed(count);
    qint64 last = 0;
    if (!first || !copies || __builtin_add_overflow(*first, *copies, &last)
        || __builtin_sub_overflow(last, kFixedScale, &last) || last == 0)
        return QString();
    const qint64 number = roundedDivision(last, kFixedScale);
    return (number < 0 ? QStringLiteral("-") : QString())
        + QStringLiteral("%1").arg(magnitudeOf(number), kInvoiceNumberDigits, 10, QLatin1Char('0'));
}

QString PadLeftZeros(const QString& s, int width)
{
    const QString trimmed = trimBlanks(s);
    const qsizetype length = trimmed.size();
    if (trimmed.isEmpty() || length == width)
        return s;
    if (length > width)
        return trimmed;
    return QString(width - length, u'0') + trimmed;
}

int AnsiByteLength(QStringView s) { return gbk::byteLength(s); }

QString CapitalDigit(const QString& d)
{
    return d.size() == 1 && isDigit(d[0]) ? capitalOf(d[0]) : QString();
}

QString AmountToCapital(QString& s)
{
    s.remove(kYuanSign);
    const bool negative = trimBlanks(s).startsWith(u'-');
    if (!IsMoney(s))
        return QString();
    if (s.isEmpty())
        return QStringLiteral(" ");
    const auto value = toDouble(s);
    if (!value)
        return QString();
    if (*value == 0.0)
        return QStringLiteral(" ");
    const QString words = amountWords(s);
    return negative ? QStringLiteral("负") + words : words;
}

} // namespace quillmark
