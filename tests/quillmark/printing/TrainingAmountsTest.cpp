// The print-training amount rules over plain row texts, without the window.
#include "quillmark/printing/TrainingAmounts.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using quillmark::TrainingAmounts;
using quillmark::TrainingBox;
using quillmark::TrainingRow;

// Refusal expected whenever a product or a total passes the limit, in the leave table and in the
// typed-amount table alike.
const QString kOverLimit = QStringLiteral("超过单张发票限额，请重新输入！");
// This comes back as a notice, not a refusal: the row keeps its quantity and price and only its
// amount is emptied.
const QString kTooSmall = QStringLiteral("相乘所得金额过小，请检查更新！");

// One leave of a box in row 0 of a four-row sheet whose row 1 holds only secondAmount; after is
// the whole of row 0 as expected afterwards, its enabled flag included.
struct LeaveCase
{
    const char* name;
    TrainingRow first;  // row 0, the row left
    QString secondAmount; // row 1's amount
    // Quantity or Price here; the amount box has its own table in the next test.
    TrainingBox left;
    TrainingRow after;  // row 0 afterwards
    // Notice and refusal are compared separately, so a message of the wrong kind fails even with
    // the right text.
    QString notice;
    QString refusal;
    // An empty string instead means a total was worked out and has no figures, as when no row
    // holds an amount.
    QString total; // "-": the total is not worked out again
};

TEST(TrainingAmounts, QuantityAndPriceShapeTheirTextAndFillTheAmountAlike)
{
    const auto Q = TrainingBox::Quantity;
    const auto P = TrainingBox::Price;
    // Worked cases: 3 × 12.50 = 37.50 fills the amount and disables its box, giving ￥37.50; 0.001
    // × 1.00 falls below a cent, so the old 9.00 is dropped; 600 × 2000.00 = 1200000.00 passes the
    // limit and empties the whole row; with row 1 at 500000.00, 2 × 300000.00 keeps its 600000.00
    // but the total ￥1100000.00 is refused.
    const std::vector<LeaveCase> cases = {
        {"quantity at its limit", {"1000000", "", "", true}, "", Q, {"1000000", "", "", true}, "", "", ""},
        {"quantity over its limit, tidied but refused", {" 1000001 ", "", "", true}, "", Q, {"1000001", "", "", true}, "",
         QStringLiteral("您输入的数量超过最大值，请重新输入！"), "-"},
        {"quantity with nine decimals", {"0.000000001", "", "", true}, "", Q, {"0.000000001", "", "", true}, "",
         QStringLiteral("您输入的数量有误，请检查后重新输入！"), "-"},
        {"quantity shortest form", {".50", "", "", true}, "", Q, {"0.5", "", "", true}, "", "", ""},
        {"price at its limit", {"", "42949672.95", "", true}, "", P, {"", "42949672.95", "", true}, "", "", ""},
        {"price over its limit", {"", "42949672.96", "", true}, "", P, {"", "42949672.96", "", true}, "",
         QStringLiteral("您输入的单价过大，请检查后重新输入！"), "-"},
        {"price two decimals", {"", ".5", "", true}, "", P, {"", "0.50", "", true}, "", "", ""},
        {"price that is no amount", {"", "1.234", "", true}, "", P, {"", "1.234", "", true}, "",
         QStringLiteral("您输入的单价有误，请检查后重新输入！"), "-"},
        {"a lone point is nothing", {".", "", "5.00", true}, "", Q, {"", "", "5.00", true}, "", "", "￥5.00"},
        {"quantity left: the amount is the product", {"3", "12.50", "", true}, "", Q, {"3", "12.50", "37.50", false}, "",
         "", "￥37.50"},
        {"price left: the same product", {"3", "12.5", "", true}, "", P, {"3", "12.50", "37.50", false}, "", "",
         "￥37.50"},
        {"a product below a cent", {"0.001", "1.00", "9.00", true}, "", Q, {"0.001", "1.00", "", false}, kTooSmall, "",
         ""},
        {"a product over the limit empties the row", {"600", "2000.00", "", true}, "", Q, {"", "", "", true}, "",
         kOverLimit, "-"},
        {"no price: the amount is typed again", {"3", "", "37.50", false}, "", Q, {"3", "", "37.50", true}, "", "",
         "￥37.50"},
        {"a total over the limit with the other row", {"2", "300000.00", "", true}, "500000.00", P,
         {"2", "300000.00", "600000.00", false}, "", kOverLimit, "￥1100000.00"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 2 and 3 are left default; row 1 exists so a total can pass the limit only together
        // with row 0.
        TrainingAmounts amounts({c.first, TrainingRow{"", "", c.secondAmount, true}, TrainingRow{}, TrainingRow{}});
        const quillmark::TrainingLeave outcome = amounts.leave(0, c.left);
        const TrainingRow& row = amounts.row(0);
        // Compared as lists so a failure prints all three texts of the row at once.
        EXPECT_EQ((QStringList{row.quantity, row.price, row.amount}),
                  (QStringList{c.after.quantity, c.after.price, c.after.amount}));
        EXPECT_EQ(row.amountEnabled, c.after.amountEnabled);
        EXPECT_EQ(outcome.notice, c.notice);
        EXPECT_EQ(outcome.refusal, c.refusal);
        // An absent total becomes the table's "-" marker so both kinds of outcome compare as one
        // string.
        EXPECT_EQ(outcome.total ? outcome.total->figures : QStringLiteral("-"), c.total);
    }
}

TEST(TrainingAmounts, AnAmountIsShapedAndChecksTheTotalOnlyWhileItIsTyped)
{
    struct Case
    {
        const char* name;
        TrainingRow first;
        QString secondAmount;
        QString amount; // afterwards
        QString refusal;
    };
    // Only an amount typed by hand (amountEnabled true) is checked against the total: 600000 +
    // 600000.00 = 1200000.00 is refused there, while the same sum from a product's amount passes.
    const std::vector<Case> cases = {
        {"two decimals", {"", "", "12.5", true}, "", "12.50", ""},
        {"the yuan sign is dropped", {"", "", "￥8", true}, "", "8.00", ""},
        {"zero is nothing", {"", "", "0.00", true}, "", "", ""},
        {"letters", {"", "", "12a", true}, "", "12a", QStringLiteral("您输入的金额不合法，请检查后重新输入！")},
        {"over the limit alone", {"", "", "1000000.01", true}, "", "1000000.01", kOverLimit},
        {"over the limit with the other row", {"", "", "600000", true}, "600000.00", "600000.00", kOverLimit},
        {"a product's amount is not refused for the total", {"", "", "600000", false}, "600000.00", "600000.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrainingAmounts amounts({c.first, TrainingRow{"", "", c.secondAmount, true}, TrainingRow{}, TrainingRow{}});
        // The refused text stays in the row as typed, as the 12a case shows.
        EXPECT_EQ(amounts.leave(0, TrainingBox::Amount).refusal, c.refusal);
        EXPECT_EQ(amounts.row(0).amount, c.amount);
    }
}

TEST(TrainingAmounts, TheTotalInFiguresAndCapitalsUpToTheLimit)
{
    struct Case
    {
        QStringList amounts;
        QString figures;
        // An empty QString where there is nothing to write, the words where there is a total, and
        // nullopt past the limit.
        std::optional<QString> capitals;
        bool overLimit;
    };
    // 12.50 + 0.25 = 12.75; exactly 1000000.00 is still within the limit, 1000000.01 is over it; a
    // lone 0.00 gives no figures.
    const std::vector<Case> cases = {
        {{"", "", "", ""}, "", QString(), false},
        {{"0.00", "", "", ""}, "", QString(), false},
        {{"12.50", "", "0.25", ""}, "￥12.75", QStringLiteral("壹拾贰元柒角伍分"), false},
        {{"400000.00", "600000.00", "", ""}, "￥1000000.00", QStringLiteral("壹佰万元整"), false},
        {{"1000000.00", "0.01", "", ""}, "￥1000000.01", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures.toStdString());
        std::array<TrainingRow, TrainingAmounts::kRows> rows;
        for (int i = 0; i < TrainingAmounts::kRows; ++i)
            rows[size_t(i)].amount = c.amounts.at(i);
        const quillmark::TrainingTotal total = TrainingAmounts(rows).total();
        EXPECT_EQ(total.figures, c.figures);
        EXPECT_EQ(total.capitals, c.capitals);
        EXPECT_EQ(total.overLimit, c.overLimit);
    }
}

} // namespace
