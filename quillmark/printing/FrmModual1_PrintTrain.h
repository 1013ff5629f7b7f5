#pragma once
// The print-training window: an on-screen copy of the service invoice form on which an operator
// fills a practice invoice (up to four item rows from a side list) and prints it with every amount
// masked. Quantity, unit price and amount are checked when the focus leaves them; the total in
// figures and in capitals follows every change.
#include "quillmark/printing/TrainingAmounts.h"

#include <QDialog>
#include <array>
#include <memory>

class QLineEdit;
class QTreeWidgetItem;
namespace Ui {
class FrmModual1_PrintTrain;
}

namespace quillmark {

struct InvoicePrintInfo;

class FrmModual1_PrintTrain : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kRows = TrainingAmounts::kRows;

    struct TaxItem
    {
        QString IndexNo;
        QString TaxRate;
    };

    explicit FrmModual1_PrintTrain(QWidget* parent = nullptr);
    ~FrmModual1_PrintTrain() override;

    int itemCount() const { return m_itemCount; }
    bool overLimit() const { return m_overLimit; }
    QString productAmount() const { return m_productAmount; }
    TaxItem taxItem(int row) const { return m_taxItems.at(size_t(row)); }

    // Rebuilds the item list and enables the boxes of the rows in use.
    void FillTaxItemList();
    // Locks the window while printing, and unlocks it again.
    void DisableTrainingInputs();
    void EnableTrainingInputs();
    // The total in figures and in capitals from the four amounts, and the single-invoice limit.
    void UpdateTotals();
    // 清空: every field blank, no rows in use, the focus in the payer box.
    void clearForm();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The largest unit price a row takes.
    static constexpr Money kPriceLimit = TrainingAmounts::kPriceLimit;

    // A row's boxes, left to right; Guige is the 规格 box, named after its heading.
    enum class Column { Item, Guige, Unit, Quantity, Price, Amount };

    QLineEdit* box(Column column, int row) const;
    int rowOf(const QObject* widget, Column column) const;
    void setRowInputsEnabled(int row, bool enabled);
    void blankRow(int row);

    void addSelectedItem();
    void searchByCode();
    void deleteRow(int row);
    void toggleSidePanel();

    // The checks run when the focus leaves a box; false: refused, the focus stays there.
    bool checkLeaving(QLineEdit* leaving);
    // The amount rules of the box left in that row, shown in the row's boxes and the total.
    bool amountCheck(int row, TrainingBox left, QLineEdit* leaving);
    bool refuse(QLineEdit* box, const QString& message);
    bool lastCheckRefused() const;
    std::array<TrainingRow, kRows> amountRows() const;
    void showAmountRow(int row, const TrainingRow& values);
    void showTotal(const TrainingTotal& total);

    // 打印 and the steps it runs through.
    void printTraining();
    bool checkBeforePrinting();
    bool fillMissingQuantitiesAndPrices();
    bool printOnInvoicePaper();
    InvoicePrintInfo trainingRecord() const;
    void stopLocked(const QString& message, const QString& title, bool warning);

    std::unique_ptr<Ui::FrmModual1_PrintTrain> ui;
    int m_itemCount = 0;
    std::array<TaxItem, kRows> m_taxItems;
    bool m_overLimit = false;
    QString m_productAmount;
    bool m_checking = false;   // a field check is running
    bool m_quiet = false;      // the window changes its own boxes: no checks run
    bool m_printing = false;
    QLineEdit* m_refusedBox = nullptr;
};

} // namespace quillmark
