/*
 * Checks and tidies one training row when the focus leaves its quantity, price or amount. It
 * recomputes the row amount as quantity × price and the total with its capital figures. Quantity
 * and price share leaveFactor through a FactorRule, while the amount has its own path; every
 * result comes back as a TrainingLeave.
 */
#include "quillmark/printing/TrainingAmounts.h"

#include "quillmark/common/Blanks.h"
#include "quillmark/common/MGLOBALFUNCTION.h"

namespace quillmark {
namespace {

const QString kOverLimit = QStringLiteral("超过单张发票限额，请重新输入！");
const QString kYuan = QStringLiteral("￥");

// A leave result that carries only the message, with no total or product.
TrainingLeave refusal(const QString& message) { return {QString(), message, std::nullopt, std::nullopt}; }

} // namespace

// What differs between the quantity and the unit price: the text each takes, how it is tidied, and
// its own limit.
struct TrainingAmounts::FactorRule
{
    // The member pointer selects which text of the row the rule edits.
    QString TrainingRow::*text;
    bool (*accepts)(QString&);
    QString (*tidied)(const QString&);
    // The value's text ("" for zero); nothing above the limit.
    std::optional<QString> (*withinLimit)(const QString&);
    QString wrong;
    QString tooLarge;
};

namespace {

std::optional<QString> quantityWithinLimit(const QString& text)
{
    const Quantity value = Quantity::valueOf(text);
    if (value > TrainingAmounts::kQuantityLimit)
        return std::nullopt;
    // A zero value gives empty text, so "0.00" becomes "".
    return value.isZero() ? QString() : value.shortestText();
}

std::optional<QString> priceWithinLimit(const QString& text)
{
    const Money value = Money::valueOf(text);
    if (value > TrainingAmounts::kPriceLimit)
        return std::nullopt;
    // The price is written with 2 decimals, halves to even.
    return value.isZero() ? QString() : value.text(2, Rounding::HalfToEven);
}

} // namespace

TrainingLeave TrainingAmounts::leave(int row, TrainingBox box)
{
    static const FactorRule quantity{&TrainingRow::quantity,
                                     IsValidQuantity,
                                     NormalizeAmountText,
                                     quantityWithinLimit,
                                     QStringLiteral("您输入的数量有误，请检查后重新输入！"),
                                     QStringLiteral("您输入的数量超过最大值，请重新输入！")};
    static const FactorRule price{&TrainingRow::price,
                                  IsMoney,
                                  PadDecimalsText,
                                  priceWithinLimit,
                                  QStringLiteral("您输入的单价有误，请检查后重新输入！"),
                                  QStringLiteral("您输入的单价过大，请检查后重新输入！")};
    // at() throws for a row outside m_rows.
    TrainingRow& left = m_rows.at(size_t(row));
    switch (box) {
    case TrainingBox::Quantity: return leaveFactor(left, quantity);
    case TrainingBox::Price: return leaveFactor(left, price);
    case TrainingBox::Amount: break;
    }
    return leaveAmount(left);
}

TrainingLeave TrainingAmounts::leaveFactor(TrainingRow& row, const FactorRule& rule) const
{
    QString& text = row.*rule.text;
    // A lone "." counts as blank.
    if (text == u".")
        text.clear();
    // accepts works on a copy; the row's text is tidied separately below.
    QString checked = text;
    if (!rule.accepts(checked))
        return refusal(rule.wrong);
    text = rule.tidied(text);
    if (!isBlank(text)) {
        const std::optional<QString> value = rule.withinLimit(text);
        if (!value)
            return refusal(rule.tooLarge);
        text = *value;
    }
    // Tidied again, because the limit check may have rewritten the text.
    text = rule.tidied(text);

    TrainingLeave outcome;
    // With both factors present, the amount becomes their product and its box is disabled;
    // otherwise the amount box is opened for entry.
    if (!isBlank(row.quantity) && !isBlank(row.price)) {
        QString quantity = row.quantity;
        QString price = row.price;
        const QString product = MultiplyAmount(quantity, price);
        outcome.product = product;
        // A product over the invoice limit clears the quantity, price and amount and reopens the
        // amount box.
        if (!isBlank(product) && Money::valueOf(product) > kInvoiceLimit) {
            row.quantity.clear();
            row.price.clear();
            row.amount.clear();
            row.amountEnabled = true;
            outcome.refusal = kOverLimit;
            return outcome;
        }
        // A blank product means the result rounds away; the amount stays empty and a notice is
        // given.
        if (isBlank(product))
            outcome.notice = QStringLiteral("相乘所得金额过小，请检查更新！");
        row.amount = product;
        row.amountEnabled = false;
    } else {
        row.amountEnabled = true;
    }
    row.amount = PadDecimalsText(row.amount);
    // A total over the limit is refused, but the row keeps its values.
    outcome.total = total();
    if (outcome.total->overLimit)
        outcome.refusal = kOverLimit;
    return outcome;
}

TrainingLeave TrainingAmounts::leaveAmount(TrainingRow& row) const
{
    if (row.amount == u".")
        row.amount.clear();
    // The "￥" is removed only for the check, not from the row.
    QString checked = QString(row.amount).remove(kYuan);
    if (!IsMoney(checked))
        return refusal(QStringLiteral("您输入的金额不合法，请检查后重新输入！"));
    if (!isBlank(row.amount)) {
        // An amount beyond the fixed-point range keeps its text; the limit check below refuses it.
        const Money::Reading value = Money::read(row.amount);
        // An amount in range is rewritten with 2 decimals, and a zero amount becomes blank.
        if (value.status != NumberRead::OutOfRange)
            row.amount = value.value.isZero() ? QString() : value.value.text(2, Rounding::HalfToEven);
    }
    if (!isBlank(row.amount) && Money::valueOf(row.amount) > kInvoiceLimit)
        return refusal(kOverLimit);
    TrainingLeave outcome;
    outcome.total = total(); // of the amount before its decimals are padded
    row.amount = PadDecimalsText(row.amount);
    // Only a typed amount is refused for the total; a computed one is left to leaveFactor.
    if (row.amountEnabled && outcome.total->overLimit)
        outcome.refusal = kOverLimit;
    return outcome;
}

TrainingTotal TrainingAmounts::total() const
{
    QString sum;
    // The sum starts empty and adds every row's amount.
    for (const TrainingRow& row : m_rows) {
        QString amount = row.amount;
        sum = AddAmounts(sum, amount);
    }
    TrainingTotal total;
    // A sum of zero leaves figures and capitals empty.
    total.figures = !isBlank(sum) && Money::valueOf(sum).isZero() ? QString() : PadDecimalsText(sum);
    if (isBlank(total.figures)) {
        total.capitals = QString();
        return total;
    }
    // Over the limit, the figures keep no "￥" and there are no capitals.
    if (Money::valueOf(total.figures) > kInvoiceLimit) {
        total.overLimit = true;
        return total;
    }
    QString capitalOf = total.figures;
    total.capitals = AmountToCapital(capitalOf);
    // The total is written as "￥" with 2 decimals, halves to even.
    if (!total.figures.contains(kYuan))
        total.figures = kYuan + Money::valueOf(total.figures).text(2, Rounding::HalfToEven);
    return total;
}

} // namespace quillmark
