/*
 * Checks the text conversions the query code uses: fixed-point numbers rounded half away from
 * zero, grid, day and issue-time dates, and eight-digit filing invoice numbers, together with
 * their empty or unparsable inputs.
 */
#include "quillmark/queries/QueryFields.h"
#include "quillmark/queries/TaxExports.h"

#include <gtest/gtest.h>

namespace {

using namespace quillmark;

struct NumberCase
{
    QVariant stored;
    int decimals;
    const char* shown;
};

TEST(QueryFields, NumbersShowInFixedPointRoundedHalfAwayFromZero)
{
    // Null, empty and non-numeric values show as empty. A negative value that rounds to zero shows
    // as 0.00, with no sign.
    const NumberCase cases[] = {
        {0.5, 2, "0.50"},         {12.5, 3, "12.500"},      {12.345, 2, "12.35"},   {1.005, 2, "1.01"},
        {-2.345, 2, "-2.35"},     {qlonglong(7), 0, "7"},   {qlonglong(7), 3, "7.000"}, {QStringLiteral("3.1"), 2, "3.10"},
        {QVariant(), 2, ""},      {QStringLiteral(""), 2, ""}, {QStringLiteral("x"), 2, ""}, {-0.001, 2, "0.00"},
        // more decimals than four: rounded once, from the stored number
        {0.285, 2, "0.29"},       {0.014999, 2, "0.01"},    {QStringLiteral("0.004999"), 2, "0.00"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(numberText(c.stored, c.decimals), QString::fromUtf8(c.shown)) << c.stored.toString().toStdString();
}

TEST(QueryFields, DatesAndInvoiceNumbersInTheFilingForms)
{
    const QVariant stored(QStringLiteral("2026-12-01T08:05:09"));
    EXPECT_EQ(gridDate(stored), QStringLiteral("2026/12/01"));
    EXPECT_EQ(dayDate(QStringLiteral("2026-12-01")), QStringLiteral("2026-12-01"));
    EXPECT_EQ(issueTime(stored), QStringLiteral("2026-12-01 08:05:09"));
    EXPECT_EQ(issueTime(QStringLiteral("2026-12-01")), QStringLiteral("2026-12-01 00:00:00"));
    EXPECT_EQ(gridDate(QVariant()), QString());
    EXPECT_EQ(gridDate(QStringLiteral("not a date")), QString());

    // Only all-digit numbers are changed, after trimming. They are padded, or have leading zeros
    // dropped, to eight digits, while nine significant digits or any non-digit leave the text as
    // given.
    EXPECT_EQ(filingInvoiceNumber(QStringLiteral(" 1234 ")), QStringLiteral("00001234"));
    EXPECT_EQ(filingInvoiceNumber(QStringLiteral("000012345")), QStringLiteral("00012345"));
    EXPECT_EQ(filingInvoiceNumber(QStringLiteral("123456789")), QStringLiteral("123456789"));
    EXPECT_EQ(filingInvoiceNumber(QStringLiteral("A123")), QStringLiteral("A123"));
    EXPECT_EQ(filingInvoiceNumber(QString()), QString());
}

} // namespace
