// Paper units, line cutting by code page 936 bytes and the field label texts of the invoice.
#include "quillmark/printing/InvoiceText.h"

#include <gtest/gtest.h>

namespace {

using namespace quillmark;

// Each U+4E2D counts two bytes in code page 936, so chinese(13) is 26 bytes.
QString chinese(int count) { return QString(count, QChar(0x4E2D)); } // 中 x count

// Thousandths of a millimetre are rounded to tenths, halves to even: 215050 gives 2150.5, which
// becomes 2150, and 215150 gives 2151.5, which becomes 2152. 3276750 gives 32767.5, which rounds
// to 32768; that is past int16, so the result is nullopt.
TEST(InvoiceText, ThousandthsBecomeTenthsHalvesToEvenWithinSixteenBits)
{
    const struct
    {
        int32_t thousandths;
        std::optional<int16_t> tenths;
    } cases[] = {
        {241000, 2410}, {93000, 930},   {215050, 2150},      {215150, 2152},     {149, 1},
        {150, 2},       {250, 2},       {-250, -2},          {3276700, 32767},   {3276749, 32767},
        {3276750, std::nullopt},        {-3276800, -32768},  {-3276851, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tenthsOfMillimetre(c.thousandths), c.tenths) << c.thousandths;
}

TEST(InvoiceText, SplitPosByBytesEndsALineAtTheCharacterThatReachesItsLimit)
{
    const struct
    {
        QString text;
        int16_t width, line, count;
    } cases[] = {
        {QStringLiteral("abc"), 40, 0, 4},
        {chinese(30), 40, 0, 20},
        {chinese(30), 40, 1, 31},
        {QString(100, QLatin1Char('a')), 40, 0, 40},
        {QString(100, QLatin1Char('a')), 40, 1, 80},
        {QStringLiteral("abc") + chinese(20), 40, 0, 22}, // 41 bytes: the straddling character stays
        {QStringLiteral("abc") + chinese(20), 40, 1, 24},
        {chinese(14), 26, 0, 13},
        {QString(40, QLatin1Char('a')), 40, 0, 40}, // exactly the limit is not shorter than it
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitPosByBytes(c.text, c.width, c.line), c.count)
            << c.text.toStdString() << " " << c.width << " " << c.line;
}

// The label takes none of the 26 bytes: the name's first 26 bytes share its line.
TEST(InvoiceText, PayeeWrapsAfter26BytesAndKeepsAtMost80More)
{
    const QString label = QStringLiteral("收款单位名称(盖章):");
    EXPECT_EQ(payeeLines(QString()), QStringList{label});
    EXPECT_EQ(payeeLines(chinese(13)), QStringList{label + chinese(13)}); // 26 bytes
    EXPECT_EQ(payeeLines(QString(27, QLatin1Char('x'))),
              (QStringList{label + QString(26, QLatin1Char('x')), QStringLiteral("x")}));
    EXPECT_EQ(payeeLines(chinese(14)), (QStringList{label + chinese(13), chinese(1)}));
    // A blank rest prints no second line; a long rest stops after 80 bytes.
    EXPECT_EQ(payeeLines(QString(26, QLatin1Char('x')) + QStringLiteral("   ")),
              QStringList{label + QString(26, QLatin1Char('x'))});
    // Of 63 characters, 13 (26 bytes) go on the first line and 40 of the remaining 50 (80 bytes)
    // on the second.
    EXPECT_EQ(payeeLines(chinese(13) + chinese(50)), (QStringList{label + chinese(13), chinese(40)}));
}

// Unlike the payee, no label comes before the name, so the width counts from its first byte.
TEST(InvoiceText, PayerWrapsAtItsWidthMeasuredFromTheStartOfTheName)
{
    EXPECT_EQ(payerLines(QString(40, QLatin1Char('a')), 40), QStringList{QString(40, QLatin1Char('a'))});
    QString hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(QChar('0' + i % 10));
    EXPECT_EQ(payerLines(hundred, 40), (QStringList{hundred.left(40), hundred.mid(40, 40)}));
    EXPECT_EQ(payerLines(QStringLiteral("abc") + chinese(20), 40),
              (QStringList{QStringLiteral("abc") + chinese(19), chinese(1)}));
}

// The setting is trimmed and must be a whole number above zero: " 12 " gives 12, while 0, -5, 2.5,
// text and empty all give 40.
TEST(InvoiceText, PayerWidthIsAWholePositiveNumberElse40)
{
    const struct
    {
        const char* setting;
        int16_t width;
    } cases[] = {{"40", 40}, {"30", 30}, {" 12 ", 12}, {"0", 40}, {"-5", 40}, {"2.5", 40}, {"abc", 40}, {"", 40}};
    for (const auto& c : cases)
        EXPECT_EQ(payerLineWidth(QString::fromUtf8(c.setting)), c.width) << c.setting;
}

// Codes longer than 20 characters are cut to 20; shorter ones keep the blanks shown after their
// last group.
TEST(InvoiceText, FiscalCodeInGroupsOfFourWithTheirBlanks)
{
    const QString label = QStringLiteral("税控码：");
    EXPECT_EQ(fiscalCodeText(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), label + QStringLiteral("ABCD EFGH IJKL MNOP QRST"));
    EXPECT_EQ(fiscalCodeText(QStringLiteral("ABCDEF")), label + QStringLiteral("ABCD EF   "));
    EXPECT_EQ(fiscalCodeText(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW")), label + QStringLiteral("ABCD EFGH IJKL MNOP QRST"));
    EXPECT_EQ(fiscalCodeText(QString(20, QLatin1Char('*'))), label + QStringLiteral("**** **** **** **** ****"));
}

// settingNumber gives an empty result for anything but a plain decimal with optional surrounding
// blanks, which rules out a comma decimal, a unit, nan and inf.
TEST(InvoiceText, SettingNumbersAreDecimal)
{
    EXPECT_EQ(settingNumber(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(settingNumber(QStringLiteral(" -3 ")), -3.0);
    EXPECT_EQ(settingNumber(QStringLiteral("0")), 0.0);
    for (const char* bad : {"", "abc", "1,5", "12mm", "nan", "inf"})
        EXPECT_FALSE(settingNumber(QString::fromUtf8(bad))) << bad;
}

// The result has at most the given decimals, with trailing zeros dropped and no exponent for
// 100000000. 0.125 is an exact tie in binary, so two decimals give 0.12.
TEST(InvoiceText, ShortestDecimals)
{
    EXPECT_EQ(shortestDecimal(100.0 / 3.0, 2), QStringLiteral("33.33"));
    EXPECT_EQ(shortestDecimal(1.0, 2), QStringLiteral("1"));
    EXPECT_EQ(shortestDecimal(100000000.0, 2), QStringLiteral("100000000"));
    EXPECT_EQ(shortestDecimal(0.001, 8), QStringLiteral("0.001"));
    EXPECT_EQ(shortestDecimal(12.50, 8), QStringLiteral("12.5"));
    EXPECT_EQ(shortestDecimal(0.125, 2), QStringLiteral("0.12")); // half to even
}

} // namespace
