#pragma once
// The amount rules of the print-training window over the texts of its four item rows: the check
// that runs when the focus leaves a quantity, unit price or amount box (it shapes the texts, fills
// the amount with quantity x price, or refuses), and the total with the single-invoice limit.
#include "quillmark/common/Money.h"

#include <QString>
#include <array>
#include <optional>

namespace quillmark {

// The amount boxes of one item row.
struct TrainingRow
{
    QString quantity;
    QString price;
    QString amount;
    bool amountEnabled = true; // false while the amount is quantity x price
};

enum class TrainingBox { Quantity, Price, Amount };

struct TrainingTotal
{
    QString figures;                 // "￥37.50"; "" when the amounts add up to nothing
    std::optional<QString> capitals; // nothing over the limit: the capitals stay as they were
    bool overLimit = false;
};

// What leaving a box gave. The notice is shown and the check goes on; a refusal keeps the focus in
// the box left, its text selected.
struct TrainingLeave
{
    QString notice;
    QString refusal;
    std::optional<QString> product;     // quantity x price, when both were there
    std::optional<TrainingTotal> total; // when the total was worked out again
};

class TrainingAmounts
{
public:
    static constexpr int kRows = 4;
    static constexpr Money kInvoiceLimit = Money::fromWhole(1000000);
    static constexpr Quantity kQuantityLimit = Quantity::fromWhole(1000000);
    static constexpr Money kPriceLimit = Money::fromUnits(429496729500); // 42949672.95

    explicit TrainingAmounts(const std::array<TrainingRow, kRows>& rows) : m_rows(rows) {}

    const TrainingRow& row(int index) const { return m_rows.at(size_t(index)); }

    // The check of the box left in that row; the row's texts change as the window's boxes do.
    TrainingLeave leave(int row, TrainingBox box);
    // The total of the four amounts in figures and in capitals.
    TrainingTotal total() const;

private:
    struct FactorRule;
    // Quantity and unit price: one rule each, the same steps.
    TrainingLeave leaveFactor(TrainingRow& row, const FactorRule& rule) const;
    TrainingLeave leaveAmount(TrainingRow& row) const;

    std::array<TrainingRow, kRows> m_rows;
};

} // namespace quillmark
