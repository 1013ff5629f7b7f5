#pragma once
// Fixed-point decimal numbers: money as a whole number of ten-thousandths of a yuan (Money),
// quantities as hundred-millionths (Quantity). Text is read and written exactly, and sums and
// comparisons never use floating point; toReal gives the double a REAL column, a workbook cell or a
// product or ratio of two values needs.
//
// The text form: blanks (spaces) at the ends, an optional "-" or "+", digits with at most one "."
// and at least one digit. Every "￥" is disregarded unless the form says otherwise. Decimals beyond
// the type's own round half to even, and the value remembers whether the text was more or less than
// that, so that showing it with fewer decimals rounds the text once ("0.014999" shows as "0.01", not
// as "0.02" by way of 0.0150). Anything else does not read as a number; a value beyond the 64-bit
// range (or the form's integer digits) is out of range. Nothing throws.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <optional>
#include <vector>

namespace quillmark {

enum class NumberRead { Read, NotANumber, OutOfRange };

enum class Rounding { HalfAwayFromZero, HalfToEven };

// What a text may hold beyond the shared form.
struct NumberForm
{
    int maxDecimals = -1;      // more decimals: not a number; -1 takes any number of decimals
    int maxIntegerDigits = -1; // more integer digits (leading zeros not counted): out of range; -1: as many as fit
    bool plusSign = true;      // a leading "+" is allowed
    bool yuanSign = true;      // every "￥" is disregarded
};

// The routines behind Fixed, over whole numbers of units of 10^-scale; decimals outside 0 to scale
// count as the nearer end.
namespace fixedpoint {

// Stored floating-point values beyond this do not keep four decimals and are refused.
inline constexpr double kLargestStoredReal = 9e14;

// `beyond` is the sign of what a number held beyond the scale, against `units`: -1 when the number
// is less than units (its dropped decimals rounded them up), 1 when it is more, 0 when nothing was
// dropped. Rounding to fewer decimals decides a half by it.
struct Scaled
{
    qint64 units = 0;
    int beyond = 0;
};

struct Reading
{
    NumberRead status = NumberRead::NotANumber;
    qint64 units = 0; // 0 for no number, the nearest end of the 64-bit range when out of range
    int beyond = 0;
};

Reading read(QStringView text, int scale, const NumberForm& form);
// units rounded to a multiple of 10^(scale - decimals); toward zero where that would overflow.
qint64 rounded(qint64 units, int scale, int decimals, Rounding rounding, int beyond = 0);
QString text(qint64 units, int scale, int decimals, Rounding rounding, int beyond = 0);
QString shortestText(qint64 units, int scale);
std::optional<qint64> fromWhole(qint64 whole, int scale);
// The decimal number a double stands for (its shortest form), at the full scale.
std::optional<Scaled> fromReal(double value, int scale);
std::optional<Scaled> fromStored(const QVariant& stored, int scale);
// fromStored with what kept a value from reading: OutOfRange for a number beyond what a stored
// value may hold (an infinite or larger REAL or numeric text, an integer beyond the units' range),
// NotANumber for anything else that does not read (NULL, a text that is no number, a blob).
Reading readStored(const QVariant& stored, int scale);
// The decimal text readStored reads a value as: an integer's digits; a REAL's shortest form; a text
// as it is written, or, in a form only a double reads (an exponent), its REAL's shortest form. Only
// for a value that reads as a number.
QString storedDecimalText(const QVariant& stored, int scale);
double toReal(qint64 units, int scale);

constexpr qint64 unitsPerWhole(int scale) { return scale == 0 ? 1 : 10 * unitsPerWhole(scale - 1); }

} // namespace fixedpoint

template <int Scale>
class Fixed
{
public:
    static constexpr int kDecimals = Scale;
    static constexpr qint64 kUnitsPerWhole = fixedpoint::unitsPerWhole(Scale);

    struct Reading
    {
        NumberRead status = NumberRead::NotANumber;
        Fixed value; // zero unless read
        bool isRead() const { return status == NumberRead::Read; }
    };

    constexpr Fixed() = default;
    static constexpr Fixed fromUnits(qint64 units) { return Fixed(units); }
    // A whole number of yuan (or pieces); the caller keeps it within range.
    static constexpr Fixed fromWhole(qint64 whole) { return Fixed(whole * kUnitsPerWhole); }

    static Reading read(QStringView text, const NumberForm& form = {})
    {
        const fixedpoint::Reading r = fixedpoint::read(text, Scale, form);
        return {r.status, r.status == NumberRead::Read ? Fixed(r.units, r.beyond) : Fixed()};
    }
    // The value of the text for comparing it: zero for text that does not read as a number, the
    // largest (or for "-" the smallest) value for a number beyond the range.
    static Fixed valueOf(QStringView text)
    {
        const fixedpoint::Reading r = fixedpoint::read(text, Scale, {});
        return Fixed(r.units, r.beyond);
    }

    // The decimal number a floating-point number stands for (its shortest form, so 0.285 is
    // 0.285), rounded half away from zero to `decimals` (at most Scale); nothing when it is not
    // finite or beyond 9 x 10^14.
    static std::optional<Fixed> fromReal(double value, int decimals = Scale)
    {
        return wrap(fixedpoint::fromReal(value, Scale), decimals);
    }
    // A value read from the database: an integer exactly, a REAL as fromReal, a text as the number
    // it spells; nothing for NULL and anything else. Read at the full scale and rounded once when
    // shown, a stored value shows the same wherever it is shown with the same decimals.
    static std::optional<Fixed> fromStored(const QVariant& stored, int decimals = Scale)
    {
        return wrap(fixedpoint::fromStored(stored, Scale), decimals);
    }
    // fromStored at the full scale with what kept a value from reading (see fixedpoint::readStored).
    static Reading readStored(const QVariant& stored)
    {
        const fixedpoint::Reading r = fixedpoint::readStored(stored, Scale);
        return {r.status, r.status == NumberRead::Read ? Fixed(r.units, r.beyond) : Fixed()};
    }

    constexpr qint64 units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    // The sum; nothing when it leaves the 64-bit range. It keeps what its parts held beyond the
    // scale while they agree on it.
    std::optional<Fixed> plus(Fixed other) const
    {
        qint64 sum = 0;
        if (__builtin_add_overflow(m_units, other.m_units, &sum))
            return std::nullopt;
        return Fixed(sum, joinedBeyond(m_beyond, other.m_beyond));
    }

    // Rounded to `decimals` (fewer than Scale; otherwise the value itself), a half decided by
    // what the value held beyond the scale before the rounding rule.
    Fixed rounded(int decimals, Rounding rounding = Rounding::HalfAwayFromZero) const
    {
        if (decimals >= Scale)
            return *this;
        return Fixed(fixedpoint::rounded(m_units, Scale, decimals, rounding, m_beyond), 0);
    }
    // With exactly `decimals` decimals (none and no point for 0), rounded once from the number
    // the value was read from; "-" only when a digit shown is not zero; no thousands separator.
    QString text(int decimals, Rounding rounding = Rounding::HalfAwayFromZero) const
    {
        return fixedpoint::text(m_units, Scale, decimals, rounding, m_beyond);
    }
    // No trailing zeros after the point and no point when whole ("12.5", "3", "0.001").
    QString shortestText() const { return fixedpoint::shortestText(m_units, Scale); }
    double toReal() const { return fixedpoint::toReal(m_units, Scale); }

    // In the order of the numbers the values stand for: by units, then by what lay beyond them.
    friend constexpr auto operator<=>(Fixed, Fixed) = default;

private:
    constexpr explicit Fixed(qint64 units, int beyond = 0) : m_units(units), m_beyond(beyond) {}
    // One side's sign when the other has nothing beyond or agrees; nothing known when they differ.
    static constexpr int joinedBeyond(int a, int b) { return a == 0 ? b : (b == 0 || b == a ? a : 0); }
    static std::optional<Fixed> wrap(std::optional<fixedpoint::Scaled> scaled, int decimals)
    {
        if (!scaled)
            return std::nullopt;
        return Fixed(scaled->units, scaled->beyond).rounded(decimals);
    }

    qint64 m_units = 0;
    int m_beyond = 0; // fixedpoint::Scaled::beyond
};

using Money = Fixed<4>;
using Quantity = Fixed<8>;

// The exact sum of stored amounts, each the decimal number Money::readStored reads it as (a REAL's
// shortest form, a text's own digits), with every digit beyond the units kept: a column of
// 0.034999999999999996 (each shown "0.03") sums to 0.104999999999999988 and is shown "0.10", the
// exact sum rounded once. A value that is no number (NULL, a text such as "abc") adds nothing; a
// number beyond what a stored amount may hold (beyond 9 x 10^14, infinite) leaves the sum unknown.
class MoneyTotal
{
public:
    void add(const QVariant& stored);
    // The sum as Money reads its exact decimal text, so that it shows as that number rounded once;
    // nothing when it is unknown or beyond the 64-bit range.
    std::optional<Money> value() const;
    // The exact sum in its shortest decimal form ("0.104999999999999988", "-3"); "" when unknown.
    QString decimalText() const;

private:
    void addDecimal(QStringView decimal);
    // Adds fraction (limbs of nine digits, most significant first) to the parts of a unit.
    void addFraction(const std::vector<quint32>& fraction);

    // The sum is m_units plus the fraction of a unit that m_fraction spells (0 to just below 1),
    // in limbs of nine decimal digits, most significant first: the digits after the fourth decimal.
    __int128 m_units = 0;
    std::vector<quint32> m_fraction;
    bool m_unknown = false;
};

} // namespace quillmark
