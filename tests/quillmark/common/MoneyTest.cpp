/*
 * Checks the fixed-point Money and Quantity types and the MoneyTotal accumulator. Money holds
 * signed qint64 units of ten-thousandths. read parses text under a NumberForm into a Reading with
 * a status and a value; valueOf, fromStored and readStored build values from text or stored
 * QVariants; text, shortestText and rounded turn values back into text under a chosen Rounding.
 * The tests pin down decimal arithmetic without floating point and the rule that digits beyond the
 * fourth decimal are kept, so shown text is rounded only once. They also cover how stored doubles
 * map to their shortest decimal text and how MoneyTotal sums stored values exactly and rounds the
 * sum once.
 */
#include "quillmark/common/Money.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace quillmark;

QString u8(const char* text) { return QString::fromUtf8(text); }

struct ReadCase
{
    const char* text;
    NumberRead status;
    qint64 units; // ten-thousandths when read
};

TEST(Money, ReadsTextExactly)
{
    // Blanks, one sign and one yuan sign are accepted around the digits. A tab, a line break, an
    // inner or repeated minus, an exponent and a thousands comma make the text no number.
    const ReadCase cases[] = {
        {"12.5", NumberRead::Read, 125000},
        {"￥1200000.00", NumberRead::Read, 12000000000},
        {" 12.5 ", NumberRead::Read, 125000},
        {"￥ 20.30", NumberRead::Read, 203000},
        {"-8", NumberRead::Read, -80000},
        {"+8", NumberRead::Read, 80000},
        {".5", NumberRead::Read, 5000},
        {"5.", NumberRead::Read, 50000},
        {"-0", NumberRead::Read, 0},
        {"007.0100", NumberRead::Read, 70100},
        // decimals beyond the fourth round half to even
        {"0.00005", NumberRead::Read, 0},
        {"0.00015", NumberRead::Read, 2},
        {"0.000051", NumberRead::Read, 1},
        {"-0.00015", NumberRead::Read, -2},
        // the largest value and one unit beyond it
        {"922337203685477.5807", NumberRead::Read, std::numeric_limits<qint64>::max()},
        {"922337203685477.5808", NumberRead::OutOfRange, std::numeric_limits<qint64>::max()},
        {"922337203685477.58075", NumberRead::OutOfRange, std::numeric_limits<qint64>::max()},
        {"-99999999999999999999", NumberRead::OutOfRange, std::numeric_limits<qint64>::min()},
        // no number
        {"", NumberRead::NotANumber, 0},
        {"  ", NumberRead::NotANumber, 0},
        {".", NumberRead::NotANumber, 0},
        {"-", NumberRead::NotANumber, 0},
        {"1-2", NumberRead::NotANumber, 0},
        {"--1", NumberRead::NotANumber, 0},
        {"1.2.3", NumberRead::NotANumber, 0},
        {"1e3", NumberRead::NotANumber, 0},
        {"1,234", NumberRead::NotANumber, 0},
        {"\t12", NumberRead::NotANumber, 0},
        {"1\n2", NumberRead::NotANumber, 0},
        {"１２", NumberRead::NotANumber, 0}, // full-width digits are no digits
        {"abc", NumberRead::NotANumber, 0},
    };
    // A failed Reading holds zero, but valueOf saturates out-of-range text to the qint64 limit of
    // its sign, so comparisons against limits still order it correctly.
    for (const ReadCase& c : cases) {
        const Money::Reading reading = Money::read(u8(c.text));
        EXPECT_EQ(reading.status, c.status) << c.text;
        EXPECT_EQ(reading.value.units(), c.status == NumberRead::Read ? c.units : 0) << c.text;
        EXPECT_EQ(Money::valueOf(u8(c.text)).units(), c.units) << c.text;
    }
}

TEST(Money, FormsNarrowWhatReads)
{
    // Too many decimals make the text no number. maxIntegerDigits counts digits after leading
    // zeros, so the 16-digit "0001234567890123" reads, while 14 significant digits are out of
    // range; with plusSign false, "+" is rejected.
    const NumberForm entered{.maxDecimals = 2, .maxIntegerDigits = 13, .plusSign = false};
    EXPECT_EQ(Money::read(u8("1234567890123.45"), entered).value.units(), 12345678901234500);
    EXPECT_EQ(Money::read(u8("0001234567890123"), entered).status, NumberRead::Read);
    EXPECT_EQ(Money::read(u8("12345678901234"), entered).status, NumberRead::OutOfRange);
    EXPECT_EQ(Money::read(u8("12.345"), entered).status, NumberRead::NotANumber);
    EXPECT_EQ(Money::read(u8("+5"), entered).status, NumberRead::NotANumber);

    // Fields not named keep their defaults, so only the yuan sign is turned off here.
    const NumberForm withoutSign{.yuanSign = false};
    EXPECT_EQ(Money::read(u8("￥5"), withoutSign).status, NumberRead::NotANumber);
    EXPECT_EQ(Money::read(u8("5"), withoutSign).value, Money::fromWhole(5));
}

struct TextCase
{
    qint64 units;
    int decimals;
    Rounding rounding;
    const char* text;
};

TEST(Money, WritesTextRounded)
{
    constexpr Rounding away = Rounding::HalfAwayFromZero;
    constexpr Rounding even = Rounding::HalfToEven;
    // Rounding applies at the requested decimals: 123450 units is 12.345, which becomes 12.35 away
    // from zero but 12.34 to even. Both qint64 limits print without overflow.
    const TextCase cases[] = {
        {125000, 2, away, "12.50"},
        {125000, 3, away, "12.500"},
        {125000, 0, away, "13"},
        {125000, 0, even, "12"},
        {123450, 2, away, "12.35"},
        {123450, 2, even, "12.34"},
        {123550, 2, even, "12.36"},
        {-23450, 2, away, "-2.35"},
        {-10, 2, away, "0.00"}, // no "-" before a zero
        {-50, 2, away, "-0.01"},
        {0, 2, away, "0.00"},
        {5, 4, away, "0.0005"},
        {std::numeric_limits<qint64>::max(), 2, away, "922337203685477.58"},
        {std::numeric_limits<qint64>::min(), 4, away, "-922337203685477.5808"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Money::fromUnits(c.units).text(c.decimals, c.rounding), u8(c.text)) << c.units << " " << c.decimals;
}

struct OnceCase
{
    const char* text;
    int decimals;
    Rounding rounding;
    const char* shown;
};

// A text with more decimals than Money keeps is rounded to them when read; shown with fewer
// decimals it is rounded once from the text, not again from the four decimals kept.
TEST(Money, TextWithMoreDecimalsIsRoundedOnceWhenShown)
{
    constexpr Rounding away = Rounding::HalfAwayFromZero;
    constexpr Rounding even = Rounding::HalfToEven;
    const OnceCase cases[] = {
        {"0.014999", 2, away, "0.01"},   // kept as 0.0150, a half only after the rounding
        {"0.004999", 2, away, "0.00"},
        {"-0.014999", 2, away, "-0.01"},
        {"0.00500001", 2, even, "0.01"}, // kept as 0.0050 but more than a half
        {"1.2345499", 3, away, "1.235"}, // kept as 1.2345, and more than that
        {"1.23449", 3, away, "1.234"},   // kept as 1.2345, but less than that
        {"0.0150", 2, even, "0.02"},     // a true half still follows the rule
        {"0.0250", 2, even, "0.02"},
        {"0.0250", 2, away, "0.03"},
        {"2.49999", 0, away, "2"},
    };
    for (const OnceCase& c : cases) {
        const Money value = Money::read(u8(c.text)).value;
        EXPECT_EQ(value.text(c.decimals, c.rounding), u8(c.shown)) << c.text;
        // rounded must produce a value that text then shows unchanged, so both paths agree on the
        // single rounding.
        EXPECT_EQ(value.rounded(c.decimals, c.rounding).text(c.decimals), u8(c.shown)) << c.text;
    }
    // A sum keeps what its parts held beyond the four decimals.
    EXPECT_EQ(Money::read(u8("0.014999")).value.plus(Money::fromUnits(10000))->text(2), u8("1.01"));
    // Values compare as the numbers read.
    EXPECT_GT(Money::valueOf(u8("1000000.00001")), Money::fromWhole(1000000));
    EXPECT_LT(Money::valueOf(u8("0.014999")), Money::valueOf(u8("0.015")));
}

TEST(Money, ShortestTextAndRounding)
{
    // shortestText drops trailing zeros and a bare point, at up to four decimals for Money and
    // eight for Quantity.
    EXPECT_EQ(Money::fromUnits(125000).shortestText(), u8("12.5"));
    EXPECT_EQ(Money::fromUnits(30000).shortestText(), u8("3"));
    EXPECT_EQ(Money::fromUnits(-10).shortestText(), u8("-0.001"));
    EXPECT_EQ(Quantity::read(u8("0.12345678")).value.shortestText(), u8("0.12345678"));
    EXPECT_EQ(Quantity::read(u8("1234.50000000")).value.shortestText(), u8("1234.5"));

    // Without an argument, rounded rounds half away from zero: 1250 units is 0.125, which gives
    // 0.13, or 0.12 to even.
    EXPECT_EQ(Money::fromUnits(1250).rounded(2, Rounding::HalfToEven), Money::fromUnits(1200));
    EXPECT_EQ(Money::fromUnits(1250).rounded(2), Money::fromUnits(1300));
    EXPECT_EQ(Money::fromUnits(-1250).rounded(2), Money::fromUnits(-1300));
    // Rounding up past the largest value rounds toward zero instead.
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<qint64>::max()).rounded(0).units(), 9223372036854770000);
}

TEST(Money, ComparesAndAddsWithoutFloatingPoint)
{
    const Money limit = Money::fromWhole(1000000);
    EXPECT_GT(Money::valueOf(u8("1000000.01")), limit);
    EXPECT_EQ(Money::valueOf(u8("￥1000000.00")), limit);
    EXPECT_LT(Money::valueOf(u8("-2000000")), limit);
    EXPECT_GT(Money::valueOf(u8("99999999999999999999")), limit); // beyond the range still exceeds it
    EXPECT_LT(Money::valueOf(u8("-99999999999999999999")), Money());

    // 0.1 + 0.2 is exactly 0.3, as it is not in floating point.
    EXPECT_EQ(Money::valueOf(u8("0.1")).plus(Money::valueOf(u8("0.2"))), Money::valueOf(u8("0.3")));
    // plus returns an empty optional on overflow in either direction; one step in from the minimum
    // still fits.
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<qint64>::max()).plus(Money::fromUnits(1)), std::nullopt);
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<qint64>::min()).plus(Money::fromUnits(-1)), std::nullopt);
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<qint64>::min()).plus(Money::fromUnits(1))->units(),
              std::numeric_limits<qint64>::min() + 1);
}

TEST(Money, StoredValues)
{
    // A double is kept to four decimals unless a decimals count is given. Integers count as whole
    // yuan, and text is trimmed and then read. NULL, unreadable text, values past the storable
    // range, infinity and the largest qlonglong give nullopt.
    EXPECT_EQ(Money::fromStored(QVariant(12.345))->units(), 123450);
    EXPECT_EQ(Money::fromStored(QVariant(0.125), 2)->units(), 1300); // half away from zero to cents
    EXPECT_EQ(Money::fromStored(QVariant(-0.125), 2)->units(), -1300);
    EXPECT_EQ(Money::fromStored(QVariant(qlonglong(7)))->units(), 70000);
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral(" 3.1 ")))->units(), 31000);
    EXPECT_EQ(Money::fromStored(QVariant()), std::nullopt);
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral("x"))), std::nullopt);
    EXPECT_EQ(Money::fromStored(QVariant(1e15)), std::nullopt);
    EXPECT_EQ(Money::fromStored(QVariant(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(Money::fromStored(QVariant(std::numeric_limits<qlonglong>::max())), std::nullopt);

    // A REAL with more decimals than four stands for its shortest decimal form, rounded once when
    // shown, whatever decimals it is read to.
    EXPECT_EQ(Money::fromStored(QVariant(0.285), 2), Money::fromStored(QVariant(0.285))->rounded(2));
    EXPECT_EQ(Money::fromStored(QVariant(0.285))->text(2), u8("0.29"));
    EXPECT_EQ(Money::fromStored(QVariant(0.014999))->text(2), u8("0.01"));
    EXPECT_EQ(Money::fromStored(QVariant(0.004999))->text(2), u8("0.00"));
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral("0.014999")))->text(2), u8("0.01"));
    EXPECT_EQ(Money::fromStored(QVariant(1.005))->text(2), u8("1.01"));
    // Stored text may use an exponent, unlike text given to Money::read.
    EXPECT_EQ(Money::fromStored(QVariant(QStringLiteral("1e3")))->units(), 10000000);
    EXPECT_EQ(Money::fromStored(QVariant(123456789012.3456))->units(), 1234567890123456);

    EXPECT_EQ(Money::fromUnits(123400).toReal(), 12.34);
    EXPECT_EQ(Money::fromUnits(-5000).toReal(), -0.5);
}

// The units of the shortest decimal text that reads back as the double.
template <class Fixed>
qint64 shortestTextUnits(double value)
{
    // FloatingPointShortest gives the fewest digits that round-trip to the same double, written
    // without an exponent so read accepts it.
    return Fixed::read(QString::number(value, 'f', QLocale::FloatingPointShortest)).value.units();
}

TEST(Money, StoredRealsStandForTheirShortestText)
{
    // Doubles lie more than a unit apart from 2^39 for Money and from 2^26 for Quantity: a double
    // made of four (eight) decimals may then read back from a shorter decimal as well, and stands
    // for that one.
    EXPECT_EQ(Money::fromStored(QVariant(724481722868.3669))->units(), 7244817228683670); // "724481722868.367"
    EXPECT_EQ(Money::fromStored(QVariant(-724481722868.3669))->units(), -7244817228683670);
    EXPECT_EQ(Quantity::fromStored(QVariant(86062036.99489769))->units(), 8606203699489770);

    // Values of every size up to the largest stored, on the scale's grid or not.
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> fraction(1.0, 2.0);
    QStringList moneyMisread;
    QStringList quantityMisread;
    // With fractions in [1, 2), exponent -14 starts near 6.1e-5. The break ends an exponent at its
    // first sample past kLargestStoredReal.
    for (int exponent = -14; exponent < 50; ++exponent) {
        for (int i = 0; i < 2000; ++i) {
            const double any = std::ldexp(fraction(random), exponent);
            if (any > fixedpoint::kLargestStoredReal)
                break;
            // Each sample is also snapped to four and to eight decimals, so values on each scale's
            // grid are checked as well as arbitrary ones.
            for (const double value : {any, std::round(any * 1e4) / 1e4, std::round(any * 1e8) / 1e8}) {
                if (Money::fromStored(QVariant(value))->units() != shortestTextUnits<Money>(value))
                    moneyMisread << QString::number(value, 'g', 17);
                const bool quantity = value < 9e10; // Quantity's units hold 9 x 10^10
                if (quantity && Quantity::fromStored(QVariant(value))->units() != shortestTextUnits<Quantity>(value))
                    quantityMisread << QString::number(value, 'g', 17);
            }
        }
    }
    // Only the first three misread values are printed, with the total count, so a failure stays
    // readable.
    EXPECT_EQ(moneyMisread.mid(0, 3).join(u' ').toStdString(), "") << moneyMisread.size() << " misread";
    EXPECT_EQ(quantityMisread.mid(0, 3).join(u' ').toStdString(), "") << quantityMisread.size() << " misread";
}

struct StoredCase
{
    const char* name;
    QVariant stored;
    NumberRead status;
    qint64 units;
};

TEST(Money, AStoredValueThatDoesNotReadSaysWhy)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // 922337203685477 is the largest whole number whose units fit (9223372036854770000); one more
    // is out of range. OutOfRange and NotANumber both leave a zero value, and "inf" as text and a
    // blob count as no number.
    const StoredCase cases[] = {
        {"REAL", QVariant(-12.5), NumberRead::Read, -125000},
        {"integer", QVariant(qlonglong(922337203685477)), NumberRead::Read, 9223372036854770000},
        {"numeric text", QVariant(QStringLiteral(" 1e3 ")), NumberRead::Read, 10000000},
        {"NULL", QVariant(), NumberRead::NotANumber, 0},
        {"text", QVariant(QStringLiteral("12abc")), NumberRead::NotANumber, 0},
        {"text spelling infinity", QVariant(QStringLiteral("inf")), NumberRead::NotANumber, 0},
        {"blob", QVariant(QByteArray("1")), NumberRead::NotANumber, 0},
        {"REAL beyond 9e14", QVariant(9.000000000000001e14), NumberRead::OutOfRange, 0},
        {"infinite REAL", QVariant(-infinity), NumberRead::OutOfRange, 0},
        {"integer beyond the units", QVariant(qlonglong(922337203685478)), NumberRead::OutOfRange, 0},
        {"numeric text beyond 9e14", QVariant(QStringLiteral("-1e15")), NumberRead::OutOfRange, 0},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Money::Reading reading = Money::readStored(c.stored);
        EXPECT_EQ(reading.status, c.status);
        EXPECT_EQ(reading.value.units(), c.units);
        // fromStored holds a value exactly when readStored reports Read.
        EXPECT_EQ(Money::fromStored(c.stored).has_value(), c.status == NumberRead::Read);
    }
}

struct TotalCase
{
    const char* name;
    std::vector<QVariant> stored;
    QString exact; // "" when not known
    QString shown; // at two decimals; "" when not known or beyond the 64-bit range
};

// Each value's decimal kept to its last digit, the sum rounded once, as a row is.
TEST(MoneyTotal, AddsStoredValuesExactlyAndRoundsTheSumOnce)
{
    const double tax = 0.35 * 0.1; // 0.034999999999999996, computed in floating point
    const double infinity = std::numeric_limits<double>::infinity();
    // Repeats the list count times, so large sums and cancellations can be built from a few
    // values.
    const auto times = [](int count, std::vector<QVariant> values) {
        std::vector<QVariant> all;
        for (int i = 0; i < count; ++i)
            all.insert(all.end(), values.begin(), values.end());
        return all;
    };
    // decimalText keeps every digit that each value carried: three floating-point taxes sum to
    // 0.104999999999999988 and show as 0.10, though each alone, kept to four decimals, would be
    // 0.0350. A sum past the qint64 units is still exact as text while value() is empty. Any value
    // past the storable range, or an infinity, leaves both unknown; NULL, text, NaN and blobs add
    // nothing.
    const std::vector<TotalCase> cases = {
        {"floating-point taxes", {tax, tax, tax}, u8("0.104999999999999988"), u8("0.10")},
        {"negative ones", {-tax, -tax, -tax}, u8("-0.104999999999999988"), u8("-0.10")},
        {"beyond the units on either side", {0.00246, 0.00253}, u8("0.00499"), u8("0.00")},
        {"exactly half a cent", {0.00246, 0.00254}, u8("0.005"), u8("0.01")},
        {"a negative sum with a fraction", {QStringLiteral("-1.00001"), 0.5}, u8("-0.50001"), u8("-0.50")},
        {"below a unit, carried into one", {-0.00001, 0.00003}, u8("0.00002"), u8("0.00")},
        {"ten thousand hundred-thousandths", times(10000, {0.00001}), u8("0.1"), u8("0.10")},
        {"digits far beyond the units, as text",
         {QStringLiteral("0.00499999999999999999999999999999"), QStringLiteral("0.00000000000000000000000000000001")},
         u8("0.005"), u8("0.01")},
        {"the smallest doubles", {1e-300, 5e-324, -5e-324},
         u8("0.") + QString(299, u'0') + u8("1"), u8("0.00")},
        {"integers, and an exponent read as its REAL", {qlonglong(7), qlonglong(-2), QStringLiteral("1e-5")},
         u8("5.00001"), u8("5.00")},
        {"values that are no number add nothing",
         {QVariant(), QStringLiteral("abc"), QStringLiteral("inf"), std::nan(""), QVariant(QByteArray("1"))}, u8("0"),
         u8("0.00")},
        {"a sum beyond the 64-bit range is exact but not shown", times(11, {9e14}), u8("9900000000000000"), QString()},
        {"and within it again", times(11, {9e14, -9e14, 0.00005}), u8("0.00055"), u8("0.00")},
        {"a value of 1e16", {1.0, 1e16}, QString(), QString()},
        {"an infinite value", {-infinity, 1.0}, QString(), QString()},
        {"an integer beyond the units' range", {qlonglong(1) << 62}, QString(), QString()},
        {"a text beyond 9e14", {QStringLiteral("1e15")}, QString(), QString()},
    };
    for (const TotalCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoneyTotal total;
        for (const QVariant& value : c.stored)
            total.add(value);
        EXPECT_EQ(total.decimalText().toStdString(), c.exact.toStdString());
        const std::optional<Money> sum = total.value();
        EXPECT_EQ(sum ? sum->text(2).toStdString() : std::string(), c.shown.toStdString());
    }
}

// A total of one value is that value as its row reads it, at every number of decimals.
TEST(MoneyTotal, OfOneValueShowsAsItsRow)
{
    // The values include floating-point results, halves at and beyond the fourth decimal, numbers
    // near the storable limits, integers and text in several forms.
    const std::vector<QVariant> values = {
        0.35 * 0.1, -0.35 * 0.1, 0.1 + 0.2, 0.285, 1.005, 0.00005, 0.00015, -2.50005, 0.014999, 0.004999,
        9999999999999.99, 724481722868.3669, 900719925474.0993, 899999999999.9999, 9e14, -9e14, 5e-324,
        qlonglong(922337203685477), qlonglong(-3), QStringLiteral(" 0.12345 "), QStringLiteral("-0.014999"),
        QStringLiteral("+1.23456789"), QStringLiteral("1.5e-3"), QStringLiteral("899999999999999.99995")};
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        MoneyTotal total;
        total.add(value);
        ASSERT_TRUE(total.value().has_value());
        // At every number of decimals from 0 to 4, the exact summing path and fromStored must
        // round one value to the same text.
        for (int decimals = 0; decimals <= 4; ++decimals) {
            const std::optional<Money> row = Money::fromStored(value);
            EXPECT_EQ(total.value()->text(decimals).toStdString(), row->text(decimals).toStdString());
        }
    }
}

} // namespace
