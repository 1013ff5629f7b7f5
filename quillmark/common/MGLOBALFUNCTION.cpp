/*
 * Checks, tidies and calculates the text of amounts, quantities and invoice numbers, and spells
 * amounts in Chinese capitals. The checks share scanCharacters, which judges each character only
 * by its kind, and then count decimals and points. The calculations read text into Money, Quantity
 * or fixedpoint values and write the result back as text. They answer with empty text for a result
 * that is zero or a text that cannot be read. The capital words come from amountWords, which has
 * integerWords split the integer digits into units, 万 and 亿 groups and then adds 角 and 分. The
 * routines that take a QString& leave the caller's text rewritten (trimmed, or without "-" and
 * "￥").
 */
#include "quillmark/common/MGLOBALFUNCTION.h"

#include "platform/codepage/Gbk.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/Money.h"

#include <QLineEdit>
#include <array>
#include <cmath>
#include <optional>

namespace quillmark {
namespace {

constexpr QChar kYuanSign(0xFFE5); // ￥
constexpr qint64 kMaxQuantityDigits = 16777215; // 2^24 - 1
constexpr int kQuantityDecimals = 8;
constexpr int kAmountDecimals = 2;
constexpr qsizetype kMaxMoneyLength = 32767; // longer texts overflow the check's character counter
constexpr int kInvoiceNumberDigits = 8;
constexpr int kInvoiceNumberScale = 4; // invoice numbers are read as amounts are, to four decimals
// The texts these routines read: the callers have removed "￥" where it may stand.
constexpr NumberForm kPlainNumber{.yuanSign = false};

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
    // For "12.345" the point is at 2, and 6 - 2 - 1 gives 3; a second point and any line feeds
    // after the first point are counted too.
    return point < 0 ? -1 : s.size() - point - 1;
}

bool holdsSecondPoint(QStringView s)
{
    const qsizetype point = s.indexOf(u'.');
    // The decimal count alone is not enough: "1.." has one character after the first point and
    // would pass it.
    return point >= 0 && s.indexOf(u'.', point + 1) >= 0;
}

void emptyToZero(QString& text)
{
    if (text.isEmpty())
        text = QStringLiteral("0");
}

// A blank amount counts as zero; nothing for text that is no number or out of range.
std::optional<Money> summand(QStringView text)
{
    if (isBlank(text))
        return Money();
    const auto value = Money::read(text, kPlainNumber);
    return value.isRead() ? std::optional<Money>(value.value) : std::nullopt;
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

// Callers turn away a lone "." first, so it never becomes "0.".
QString withLeadingZero(const QString& s) { return s.startsWith(u'.') ? u'0' + s : s; }

const std::array<QString, 10> kCapitalDigits = {
    QStringLiteral("零"), QStringLiteral("壹"), QStringLiteral("贰"), QStringLiteral("叁"),
    QStringLiteral("肆"), QStringLiteral("伍"), QStringLiteral("陆"), QStringLiteral("柒"),
    QStringLiteral("捌"), QStringLiteral("玖")};

// digit must be '0' to '9', since digitValue gives the index into the table.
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
    // Positions count from the right, 1 being the units digit. For "1005" the units group grows as
    // 伍, then 零伍, then 壹仟零伍; the zero in the hundreds place adds no second 零.
    for (int position = 1; position <= count; ++position) {
        const QChar digit = digits[digits.size() - position];
        // Positions 9 to 13 all fall into the 亿 group.
        const int group = std::min((position - 1) / 4, int(HundredMillions));
        const int place = position == kReadDigits ? 4 : (position - 1) % 4;
        QString& text = groups[group];
        if (place == 0) {
            text = capitalOf(digit);
        } else if (digit != u'0') {
            text.prepend(capitalOf(digit) + placeUnits[place]);
        } else {
            // A zero in the tens or hundreds place, or in the thousands place of the units group,
            // puts one 零 in front; a run of zeros still gives a single 零.
            const bool marksZero = place == 1 || place == 2 || (place == 3 && group == Units);
            if (marksZero && !text.startsWith(zero))
                text.prepend(zero);
        }
    }

    // A group with a zero units digit starts as 零, so removing the trailing 零 turns 壹拾零 into 壹拾.
    // An all-zero group becomes empty and gets no 万 or 亿 below.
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

    // A zero 角 or 分 digit is not spelled.
    const bool hasJiao = decimals.size() >= 1 && decimals[0] != u'0';
    const bool hasFen = decimals.size() >= 2 && decimals[1] != u'0';
    QString cents;
    if (hasJiao)
        cents += capitalOf(decimals[0]) + QStringLiteral("角");
    if (hasFen)
        cents += capitalOf(decimals[1]) + QStringLiteral("分");

    const QString words = integerWords(integer);
    const QString yuan = words.isEmpty() ? QString() : words + QStringLiteral("元");
    // "12" gives 壹拾贰元整, "12.05" gives 壹拾贰元零伍分, "0.05" gives 伍分 (an integer part of "0" has no
    // words), and "12.5" gives 壹拾贰元伍角整.
    if (!hasJiao && !hasFen)
        return words.isEmpty() ? QString() : yuan + QStringLiteral("整");
    if (!hasJiao)
        return words.isEmpty() ? cents : yuan + QStringLiteral("零") + cents;
    if (!hasFen)
        return yuan + cents + QStringLiteral("整");
    return yuan + cents;
}

// Without "￥" and without blanks at the ends.
QString tidiedAmount(const QString& text) { return trimBlanks(QString(text).remove(kYuanSign)); }

} // namespace

bool IsMoney(QString& s)
{
    // Every "-" goes, not only a leading one, so "1-2" is checked as "12".
    s = trimBlanks(s);
    s.remove(u'-');
    s.remove(kYuanSign);
    if (s.isEmpty() || s == u"0")
        return true;
    if (s.size() > kMaxMoneyLength)
        return false;
    const Scan scan = scanCharacters(s, true);
    // A carriage return makes the text pass without the decimal checks below.
    if (scan != Scan::Passed)
        return scan == Scan::EndedByReturn;
    return charactersAfterPoint(s) <= kAmountDecimals && !holdsSecondPoint(s);
}

bool IsNonNegInteger(QString& s)
{
    s = trimBlanks(s);
    if (s.isEmpty() || s == u"0")
        return true;
    // A carriage return ends this check with true as well.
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
    // With exactly eight decimals, a leading "." fails. After a leading "0", the decimals read as
    // a whole number must stay within the limit: "0.12345678" passes and "0.99999999" fails.
    if (after == kQuantityDecimals) {
        if (s.startsWith(u'.'))
            return false;
        if (s.startsWith(u'0')) {
            const auto decimals = fixedpoint::read(QStringView(s).right(kQuantityDecimals), 0, kPlainNumber);
            if (decimals.status != NumberRead::Read || decimals.units > kMaxQuantityDigits)
                return false;
        }
    }
    if (holdsSecondPoint(s))
        return false;
    const auto value = Quantity::read(s, kPlainNumber);
    if (!value.isRead())
        return false;
    // s is rewritten here even when the final check then fails. "1234.5678" becomes "12345678",
    // which is within the limit; "20000000" fails.
    s = value.value.shortestText().remove(u'.');
    const auto digits = fixedpoint::read(s, 0, kPlainNumber);
    return digits.status == NumberRead::Read && digits.units <= kMaxQuantityDigits;
}

QString MultiplyAmount(QString& a, QString& b)
{
    a.remove(kYuanSign);
    b.remove(kYuanSign);
    if (isBlank(a) || isBlank(b))
        return QString();
    const auto first = Quantity::read(a, kPlainNumber);
    const auto second = Quantity::read(b, kPlainNumber);
    if (!first.isRead() || !second.isRead())
        return QString();
    // The product of two exact values, rounded to cents in floating point (half to even).
    const double cents = std::nearbyint(first.value.toReal() * second.value.toReal() * 100.0);
    // A product under half a cent rounds to zero and gives empty text: "0.001" x "2" is 0.2 cents.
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

QString PadDecimalsText(const QString& text)
{
    if (text.isEmpty() || isZeroOrPoint(text))
        return QString();
    // Unlike PadDecimals, a leading "." gets a zero first: ".5" gives "0.50" here but ".50" there.
    return withTwoDecimals(withLeadingZero(text));
}

void PadDecimalsBox(QLineEdit* box)
{
    // An empty box is not written, so its cursor stays where it is.
    if (box && !box->text().isEmpty())
        box->setText(PadDecimalsText(box->text()));
}

QString NormalizeAmountText(const QString& text)
{
    const QString tidied = tidiedAmount(text);
    // "￥ 0" gives "", and " .5" gives "0.5".
    if (tidied.isEmpty())
        return text;
    return isZeroOrPoint(tidied) ? QString() : withLeadingZero(tidied);
}

void NormalizeAmountBox(QLineEdit* box)
{
    // A box that would keep its text is left alone (its cursor and selection too).
    if (box && !tidiedAmount(box->text()).isEmpty())
        box->setText(NormalizeAmountText(box->text()));
}

QString AddAmounts(QString& a, QString& b)
{
    for (QString* amount : {&a, &b}) {
        amount->remove(kYuanSign);
        amount->remove(u'-');
        // Only an empty text becomes "0"; a text of blanks stays as it is, and summand counts it
        // as zero.
        emptyToZero(*amount);
    }
    const auto first = summand(a);
    const auto second = summand(b);
    // A text that does not read, or a sum that plus cannot give, leaves no sum.
    const auto sum = first && second ? first->plus(*second) : std::nullopt;
    // The sum is tested after rounding to cents, so a sum that would show as 0.00 gives empty
    // text.
    if (!sum || sum->rounded(kAmountDecimals).isZero())
        return QString();
    return kYuanSign + sum->text(kAmountDecimals);
}

QString EndNumber(QString& start, QString& count)
{
    emptyToZero(start);
    emptyToZero(count);
    // Both texts are read to four decimals, so start + count - 1 is worked out in units: start
    // "1234" and count "10" give 1243.
    const auto first = fixedpoint::read(start, kInvoiceNumberScale, kPlainNumber);
    const auto copies = fixedpoint::read(count, kInvoiceNumberScale, kPlainNumber);
    qint64 last = 0;
    // An overflow in either step, or an end number of exactly zero (start "1", count "0"), gives
    // empty text.
    if (first.status != NumberRead::Read || copies.status != NumberRead::Read
        || __builtin_add_overflow(first.units, copies.units, &last)
        || __builtin_sub_overflow(last, fixedpoint::unitsPerWhole(kInvoiceNumberScale), &last) || last == 0)
        return QString();
    const QString number = fixedpoint::text(last, kInvoiceNumberScale, 0, Rounding::HalfAwayFromZero);
    const bool negative = number.startsWith(u'-');
    // The sign stays in front of the zero fill, so -1 gives "-00000001"; rightJustified never
    // cuts, so a ninth digit stays.
    return (negative ? QStringLiteral("-") : QString())
        + number.mid(negative ? 1 : 0).rightJustified(kInvoiceNumberDigits, u'0');
}

QString PadLeftZeros(const QString& s, int width)
{
    const QString trimmed = trimBlanks(s);
    const qsizetype length = trimmed.size();
    // " 12 " with width 2 comes back untrimmed as " 12 "; "12" with width 5 gives "00012".
    if (trimmed.isEmpty() || length == width)
        return s;
    if (length > width)
        return trimmed;
    return QString(width - length, u'0') + trimmed;
}

int AnsiByteLength(QStringView s) { return gbk::byteLength(s); }

QString CapitalDigit(const QString& d)
{
    // The size check lets only a single ASCII digit reach capitalOf.
    return d.size() == 1 && isDigit(d[0]) ? capitalOf(d[0]) : QString();
}

QString AmountToCapital(QString& s)
{
    s.remove(kYuanSign);
    // The sign is read before IsMoney strips every "-"; leading blanks are skipped first.
    const bool negative = trimBlanks(s).startsWith(u'-');
    if (!IsMoney(s))
        return QString();
    // s is empty here when the text was blanks, "￥" or "-" only.
    if (s.isEmpty())
        return QStringLiteral(" ");
    // An amount beyond the fixed-point range still has words (of its last 13 integer digits).
    const auto value = Money::read(s, kPlainNumber);
    // Only text that is no number gives empty text here; an out-of-range amount goes on to its
    // words.
    if (value.status == NumberRead::NotANumber)
        return QString();
    if (value.isRead() && value.value.isZero())
        return QStringLiteral(" ");
    // The words come from the cleaned text rather than the read value.
    const QString words = amountWords(s);
    return negative ? QStringLiteral("负") + words : words;
}

} // namespace quillmark
