/*
 * Checks the routines that validate, pad, combine and spell out amounts, quantities and invoice
 * numbers, using table-driven gtest suites. Each parameterized suite passes a UTF-8 literal
 * through u8 into one routine and compares the answer. The check routines take their text by
 * reference, so most cases also record what the routine left in the caller's string, such as a
 * stripped yuan sign or minus, trimmed blanks or a removed point. PrintTo overloads label each
 * instance by its quoted input. The text-box routines are driven through a QLineEdit, and
 * AmountToCapital is compared with worked capital-numeral spellings.
 */
#include "quillmark/common/MGLOBALFUNCTION.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace quillmark;

// Source literals are UTF-8, so the yuan sign, full-width digits and Chinese characters reach the
// routines as the intended QString characters rather than as Latin-1 bytes.
QString u8(const char* text) { return QString::fromUtf8(text); }

// The text in quotes with line breaks shown as \r and \n, for readable test names.
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p)
        out += *p == '\r' ? std::string("\\r") : *p == '\n' ? std::string("\\n") : std::string(1, *p);
    return out + '"';
}

// A check's answer and what it left in the caller's text.
struct CheckCase
{
    const char* input;
    bool expected;
    // Equal to input in the cases where the routine must leave the caller's text untouched.
    const char* rewritten;
};

// gtest calls this overload when it names or reports a parameter, so a failure shows the input
// text instead of a raw dump of the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << quoted(c.input); }

class IsMoneyCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(IsMoneyCases, AnswersAndCleansText)
{
    // A mutable copy, because IsMoney may rewrite its argument and the second check reads it back.
    QString s = u8(GetParam().input);
    EXPECT_EQ(IsMoney(s), GetParam().expected);
    EXPECT_EQ(s, u8(GetParam().rewritten));
}

// Empty and blank text passes and the blanks are trimmed. The yuan sign and every '-' are removed
// from the caller's text, wherever the minus sits, so "1-2" passes as "12". At most two decimals
// are allowed, though a lone or trailing point passes. Full-width digits, inner spaces and tabs
// fail. Text after a \r or \n is not checked: "12\rabc" passes untouched, while "1.23\n" fails on
// its three decimals.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsMoneyCases,
    ::testing::Values(CheckCase{"", true, ""}, CheckCase{"   ", true, ""}, CheckCase{"0", true, "0"},
                      CheckCase{"12", true, "12"}, CheckCase{"12.5", true, "12.5"},
                      CheckCase{"12.50", true, "12.50"}, CheckCase{".5", true, ".5"},
                      CheckCase{"5.", true, "5."}, CheckCase{".", true, "."},
                      CheckCase{"12.505", false, "12.505"}, CheckCase{"1..2", false, "1..2"},
                      CheckCase{"1.2.", false, "1.2."}, CheckCase{"12a", false, "12a"},
                      CheckCase{"1 2", false, "1 2"}, CheckCase{"１２", false, "１２"},
                      CheckCase{"-12.5", true, "12.5"}, CheckCase{"￥12.5", true, "12.5"},
                      CheckCase{" ￥-12.5 ", true, "12.5"}, CheckCase{"1-2", true, "12"},
                      CheckCase{"12\rabc", true, "12\rabc"}, CheckCase{"1\n2", true, "1\n2"},
                      CheckCase{"1.2\n", true, "1.2\n"}, CheckCase{"1.23\n", false, "1.23\n"},
                      CheckCase{"1\t", false, "1\t"}));

// The limit is exact: 32767 digits pass and one more fails, even though every character is a
// digit.
TEST(IsMoney, TextLongerThan32767CharactersFails)
{
    QString s(32768, u'1');
    EXPECT_FALSE(IsMoney(s));
    QString fits(32767, u'1');
    EXPECT_TRUE(IsMoney(fits));
}

class IsNonNegIntegerCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(IsNonNegIntegerCases, AnswersAndTrims)
{
    QString s = u8(GetParam().input);
    EXPECT_EQ(IsNonNegInteger(s), GetParam().expected);
    EXPECT_EQ(s, u8(GetParam().rewritten));
}

// Surrounding blanks are trimmed in place and leading zeros are kept. A point, a minus or a
// full-width digit fails. As with IsMoney, text after a line break is not checked.
INSTANTIATE_TEST_SUITE_P(Cases, IsNonNegIntegerCases,
                         ::testing::Values(CheckCase{"", true, ""}, CheckCase{"  12  ", true, "12"},
                                           CheckCase{"0", true, "0"}, CheckCase{"00001234", true, "00001234"},
                                           CheckCase{"12.5", false, "12.5"}, CheckCase{"-1", false, "-1"},
                                           CheckCase{"１", false, "１"}, CheckCase{"1\n2", true, "1\n2"},
                                           CheckCase{"1\rx", true, "1\rx"}));

class IsValidQuantityCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(IsValidQuantityCases, AnswersAndLeavesDigits)
{
    QString s = u8(GetParam().input);
    EXPECT_EQ(IsValidQuantity(s), GetParam().expected);
    EXPECT_EQ(s, u8(GetParam().rewritten));
}

// On success the point is removed from the caller's text. Leading zeros of a whole number are
// dropped ("007" becomes "7"), but the digits of a fraction keep them ("0.5" becomes "05"). The
// rewrite happens before the range check, so "1677721.6" is left as "16777216" and fails because
// it is above 16777215, while "1677721.5" passes. ".1234567" passes and becomes "01234567", but
// ".12345678" fails and is left as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsValidQuantityCases,
    ::testing::Values(CheckCase{"", true, ""}, CheckCase{" 0 ", true, "0"},
                      CheckCase{"16777215", true, "16777215"}, CheckCase{"16777216", false, "16777216"},
                      CheckCase{"1677721.5", true, "16777215"}, CheckCase{"1677721.6", false, "16777216"},
                      CheckCase{"1234.5678", true, "12345678"}, CheckCase{"0.5", true, "05"},
                      CheckCase{"2.50", true, "25"}, CheckCase{"007", true, "7"},
                      CheckCase{"12.123456789", false, "12.123456789"},
                      CheckCase{"0.12345678", true, "012345678"},
                      CheckCase{"0.99999999", false, "0.99999999"},
                      CheckCase{"0.20000000", false, "0.20000000"},
                      CheckCase{".1234567", true, "01234567"}, CheckCase{".12345678", false, ".12345678"},
                      CheckCase{"1.2.3", false, "1.2.3"}, CheckCase{"1a", false, "1a"},
                      CheckCase{"5\rabc", true, "5\rabc"},
                      // pass the character check but do not read as a number
                      CheckCase{".", false, "."}, CheckCase{"1\n2", false, "1\n2"}));

struct PadCase
{
    const char* input;
    const char* expected;
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << quoted(c.input); }

class PadDecimalsCases : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadDecimalsCases, GivesTwoDecimals)
{
    EXPECT_EQ(PadDecimals(u8(GetParam().input)), u8(GetParam().expected));
}

// Returns a padded copy with at least two decimals and never shortens longer ones ("12.345"
// stays). "0" and a bare point give empty text, while "0.0" is padded to "0.00".
INSTANTIATE_TEST_SUITE_P(Cases, PadDecimalsCases,
                         ::testing::Values(PadCase{"12", "12.00"}, PadCase{"12.5", "12.50"},
                                           PadCase{"12.", "12.00"}, PadCase{"12.345", "12.345"},
                                           PadCase{".5", ".50"}, PadCase{"", ""}, PadCase{".", ""},
                                           PadCase{"0", ""}, PadCase{"0.0", "0.00"}));

class PadDecimalsBoxCases : public ::testing::TestWithParam<PadCase> {};

TEST_P(PadDecimalsBoxCases, RewritesBox)
{
    QLineEdit box(u8(GetParam().input));
    PadDecimalsBox(&box);
    EXPECT_EQ(box.text(), u8(GetParam().expected));
}

// Unlike PadDecimals, the box version puts a 0 before a leading point (".5" becomes "0.50").
// Leading blanks and a yuan sign stay in the box, and only the digits after them are padded.
INSTANTIATE_TEST_SUITE_P(Cases, PadDecimalsBoxCases,
                         ::testing::Values(PadCase{".5", "0.50"}, PadCase{"5", "5.00"},
                                           PadCase{"5.", "5.00"}, PadCase{"5.1", "5.10"},
                                           PadCase{"5.123", "5.123"}, PadCase{".", ""},
                                           PadCase{"0", ""}, PadCase{"", ""},
                                           PadCase{" 5", " 5.00"}, PadCase{"￥5", "￥5.00"}));

class NormalizeAmountBoxCases : public ::testing::TestWithParam<PadCase> {};

TEST_P(NormalizeAmountBoxCases, TidiesBox)
{
    QLineEdit box(u8(GetParam().input));
    NormalizeAmountBox(&box);
    EXPECT_EQ(box.text(), u8(GetParam().expected));
}

// Strips blanks and the yuan sign and adds a leading 0, but does not pad decimals. A box holding
// only a sign or only blanks is left as it was, while text that reads as zero (" 0 ", "￥.")
// empties the box.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeAmountBoxCases,
                         ::testing::Values(PadCase{"  ￥12.5  ", "12.5"}, PadCase{".5", "0.5"},
                                           PadCase{"￥", "￥"}, PadCase{"   ", "   "},
                                           PadCase{" 0 ", ""}, PadCase{"￥.", ""},
                                           PadCase{"12", "12"}));

// Both box routines must accept a null pointer and return without touching anything; the test
// passes if it returns.
TEST(TextBoxRoutines, IgnoreMissingBox)
{
    PadDecimalsBox(nullptr);
    NormalizeAmountBox(nullptr);
}

// A two-argument routine's result and what it left in both arguments.
struct PairCase
{
    const char* a;
    const char* b;
    const char* expected;
    // aAfter and bAfter record whether the routine stripped signs from the caller's arguments or
    // filled them in.
    const char* aAfter;
    const char* bAfter;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << quoted(c.a) << ", " << quoted(c.b); }

class MultiplyAmountCases : public ::testing::TestWithParam<PairCase> {};

TEST_P(MultiplyAmountCases, RoundsHalfToEven)
{
    const PairCase& c = GetParam();
    QString a = u8(c.a);
    QString b = u8(c.b);
    EXPECT_EQ(MultiplyAmount(a, b), u8(c.expected));
    EXPECT_EQ(a, u8(c.aAfter));
    EXPECT_EQ(b, u8(c.bAfter));
}

// The product is rounded half to even at two decimals: 0.125 × 1 gives 0.12, and 0.375 × 1 gives
// 0.38. A zero product, one that rounds to zero (0.001), and blank or unreadable input all give
// empty text. The yuan sign is stripped from both arguments in place, but blanks are left.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiplyAmountCases,
    ::testing::Values(PairCase{"3", "2.5", "7.50", "3", "2.5"}, PairCase{"0.125", "1", "0.12", "0.125", "1"},
                      PairCase{"0.375", "1", "0.38", "0.375", "1"}, PairCase{"0", "5", "", "0", "5"},
                      PairCase{"￥3", "￥2", "6.00", "3", "2"}, PairCase{" ", "5", "", " ", "5"},
                      PairCase{"", "5", "", "", "5"}, PairCase{"0.001", "1", "", "0.001", "1"},
                      PairCase{"1000000", "1000000", "1000000000000.00", "1000000", "1000000"},
                      PairCase{".", "5", "", ".", "5"}, PairCase{"1\n2", "5", "", "1\n2", "5"}));

class AddAmountsCases : public ::testing::TestWithParam<PairCase> {};

TEST_P(AddAmountsCases, SumsWithCurrencySign)
{
    const PairCase& c = GetParam();
    QString a = u8(c.a);
    QString b = u8(c.b);
    EXPECT_EQ(AddAmounts(a, b), u8(c.expected));
    EXPECT_EQ(a, u8(c.aAfter));
    EXPECT_EQ(b, u8(c.bAfter));
}

// The sum carries a yuan sign and two decimals, and a half cent rounds up ("0.005" gives "￥0.01").
// An empty argument is replaced by "0" in the caller's text. The sign and minus are stripped in
// place, so "￥-12.5" adds as 12.5. Blanks are kept in the text but read as a number or as zero. A
// zero sum, unreadable text and the 20-digit value give empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddAmountsCases,
    ::testing::Values(PairCase{"12.5", "0.3", "￥12.80", "12.5", "0.3"}, PairCase{"0.5", "", "￥0.50", "0.5", "0"},
                      PairCase{"", "", "", "0", "0"}, PairCase{"￥-12.5", "￥1", "￥13.50", "12.5", "1"},
                      PairCase{" 1 ", "2", "￥3.00", " 1 ", "2"}, PairCase{"  ", "2", "￥2.00", "  ", "2"},
                      PairCase{"0.004", "0", "", "0.004", "0"}, PairCase{"0.005", "0", "￥0.01", "0.005", "0"},
                      // more decimals than four are rounded once, to cents
                      PairCase{"0.014999", "0", "￥0.01", "0.014999", "0"},
                      PairCase{"0.004999", "0", "", "0.004999", "0"},
                      PairCase{"99999.99", "0.01", "￥100000.00", "99999.99", "0.01"},
                      PairCase{".", "1", "", ".", "1"}, PairCase{"1\n2", "1", "", "1\n2", "1"},
                      PairCase{"99999999999999999999", "1", "", "99999999999999999999", "1"}));

class EndNumberCases : public ::testing::TestWithParam<PairCase> {};

TEST_P(EndNumberCases, GivesLastNumberOfRun)
{
    const PairCase& c = GetParam();
    QString start = u8(c.a);
    QString count = u8(c.b);
    EXPECT_EQ(EndNumber(start, count), u8(c.expected));
    EXPECT_EQ(start, u8(c.aAfter));
    EXPECT_EQ(count, u8(c.bAfter));
}

// Gives start + count − 1, zero-padded to eight digits and allowed to grow past them ("99999999"
// and 2 give "100000000"). Empty arguments are set to "0" in place, so 0 + 0 − 1 gives
// "-00000001". A result of zero ("1" and "0") and unreadable start text give empty text. Blanks
// around the start are read but left in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndNumberCases,
    ::testing::Values(PairCase{"00001234", "10", "00001243", "00001234", "10"},
                      PairCase{"99999999", "2", "100000000", "99999999", "2"},
                      PairCase{"", "", "-00000001", "0", "0"}, PairCase{"1", "0", "", "1", "0"},
                      PairCase{"1", "1", "00000001", "1", "1"}, PairCase{" 5 ", "1", "00000005", " 5 ", "1"},
                      PairCase{".", "1", "", ".", "1"}, PairCase{"abc", "1", "", "abc", "1"}));

struct ZerosCase
{
    const char* input;
    int width;
    const char* expected;
};

class PadLeftZerosCases : public ::testing::TestWithParam<ZerosCase> {};

TEST_P(PadLeftZerosCases, FillsOnTheLeft)
{
    EXPECT_EQ(PadLeftZeros(u8(GetParam().input), GetParam().width), u8(GetParam().expected));
}

// The trimmed text is left-padded with zeros to the width in characters, not bytes, so "发票" gets
// two zeros for width 4. "12345678 " has a trimmed length equal to the width and comes back
// untrimmed, while " 123456789 " is longer and comes back trimmed. Empty and blank input is
// returned as given.
INSTANTIATE_TEST_SUITE_P(Cases, PadLeftZerosCases,
                         ::testing::Values(ZerosCase{"123", 8, "00000123"}, ZerosCase{" 123 ", 8, "00000123"},
                                           ZerosCase{"12345678 ", 8, "12345678 "},
                                           ZerosCase{"123456789", 8, "123456789"},
                                           ZerosCase{" 123456789 ", 8, "123456789"}, ZerosCase{"", 8, ""},
                                           ZerosCase{"   ", 8, "   "}, ZerosCase{"发票", 4, "00发票"}));

TEST(AnsiByteLength, CountsGbkBytes)
{
    // Counts bytes in GBK, with two per Chinese character and for the full-width yuan sign and one
    // per ASCII character, so "A发票1" is 1 + 4 + 1 = 6 and "￥12.00" is 2 + 5 = 7.
    EXPECT_EQ(AnsiByteLength(u""), 0);
    EXPECT_EQ(AnsiByteLength(u8("发票")), 4);
    EXPECT_EQ(AnsiByteLength(u8("A发票1")), 6);
    EXPECT_EQ(AnsiByteLength(u8("￥12.00")), 7);
}

TEST(CapitalDigit, GivesCapitalOfOneDigitOnly)
{
    const char* const capitals[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(CapitalDigit(QString::number(d)), u8(capitals[d]));
    // Only a single ASCII digit maps to a capital; padded, two-digit, empty, letter or full-width
    // input gives a null QString.
    for (const char* other : {"10", " 1", "1 ", "", "a", "１"})
        EXPECT_EQ(CapitalDigit(u8(other)), QString()) << other;
}

struct CapitalCase
{
    const char* amount;
    const char* expected;
};

void PrintTo(const CapitalCase& c, std::ostream* os) { *os << quoted(c.amount); }

class AmountToCapitalCases : public ::testing::TestWithParam<CapitalCase> {};

TEST_P(AmountToCapitalCases, WritesWords)
{
    QString s = u8(GetParam().amount);
    EXPECT_EQ(AmountToCapital(s), u8(GetParam().expected));
}

// "10500" is 壹万零伍佰元整, with a 零 for the empty thousands place, while "105000000" is 壹亿伍佰万元整 with
// none after 亿. A zero jiao before a nonzero fen is written 零 ("12.05"). The text ends in 整 when
// there are no fen. A minus becomes 负, and the yuan sign is dropped.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, AmountToCapitalCases,
    ::testing::Values(CapitalCase{"5", "伍元整"}, CapitalCase{"10", "壹拾元整"},
                      CapitalCase{"12.5", "壹拾贰元伍角整"}, CapitalCase{"12.50", "壹拾贰元伍角整"},
                      CapitalCase{"12.05", "壹拾贰元零伍分"}, CapitalCase{"12.00", "壹拾贰元整"},
                      CapitalCase{"0.05", "伍分"}, CapitalCase{"0.55", "伍角伍分"},
                      CapitalCase{"1005", "壹仟零伍元整"}, CapitalCase{"1010.10", "壹仟零壹拾元壹角整"},
                      CapitalCase{"10500", "壹万零伍佰元整"}, CapitalCase{"1000500", "壹佰万零伍佰元整"},
                      CapitalCase{"100000005", "壹亿零伍元整"}, CapitalCase{"105000000", "壹亿伍佰万元整"},
                      CapitalCase{"10100000000", "壹佰零壹亿元整"},
                      CapitalCase{"1234567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
                      CapitalCase{"￥20.30", "贰拾元叁角整"}, CapitalCase{"-12.5", "负壹拾贰元伍角整"}));

// Zero, empty and blank amounts give a single space, while text that fails the money check ("abc",
// "1.234") gives empty text, so callers can tell the two apart. A leading zero is spelled ("012").
// A 14-digit integer part is spelled from its last 13 digits: "91234567890123" reads like
// "1234567890123", "10000000000000" gives empty text, and with ".5" after it only 伍角整 is left.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AmountToCapitalCases,
    ::testing::Values(CapitalCase{"", " "}, CapitalCase{"   ", " "}, CapitalCase{"0", " "},
                      CapitalCase{"0.00", " "}, CapitalCase{"-0", " "}, CapitalCase{"abc", ""},
                      CapitalCase{"1.234", ""}, CapitalCase{"012", "零壹拾贰元整"},
                      CapitalCase{".5", "伍角整"}, CapitalCase{"5.", "伍元整"},
                      CapitalCase{"-0.5", "负伍角整"}, CapitalCase{"1.05", "壹元零伍分"},
                      CapitalCase{"1234567890123", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元整"},
                      CapitalCase{"91234567890123", "壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元整"},
                      CapitalCase{"10000000000000", ""}, CapitalCase{"10000000000000.5", "伍角整"},
                      // pass the money check but do not read as a number
                      CapitalCase{".", ""}, CapitalCase{"1\n2", ""}, CapitalCase{"12\rx", ""}));

// The money check runs on the caller's text first, so blanks, including one between the sign and
// the digits, the yuan sign and the minus are stripped from it whether or not the amount is then
// spelled.
TEST(AmountToCapital, LeavesCleanedAmountInCallersText)
{
    QString s = u8("  ￥ 12.5  ");
    EXPECT_EQ(AmountToCapital(s), u8("壹拾贰元伍角整"));
    EXPECT_EQ(s, u8("12.5"));
    QString bad = u8(" ￥-1.234 ");
    EXPECT_EQ(AmountToCapital(bad), QString());
    EXPECT_EQ(bad, u8("1.234"));
}

} // namespace
