#pragma once
// The invoice detail query window.
// "发票明细查询": lists the issued invoices that meet up to four criteria (issue dates, tax rate,
// invoice numbers, state) with their count, turnover and tax, and exports the result to a workbook
// or a branch file. The grid reads the result a page at a time as it is scrolled; the window keeps
// the query of its last result, not its rows.
#include "quillmark/queries/ExportSupport.h"
#include "quillmark/queries/FindExports.h"
#include "quillmark/queries/InvoiceQuery.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
namespace Ui {
class frmFind;
}

namespace quillmark {

class cComboHelper;

class frmFind : public QDialog
{
    Q_OBJECT

public:
    explicit frmFind(QWidget* parent = nullptr);
    ~frmFind() override;

    // The rows the grid reads per page.
    static constexpr int kPageRows = 200;

private:
    void load();
    QCheckBox* chkItem(int index) const;
    void criterionSwitched(int index, bool ticked);
    void resetGrid(bool afterQuery);
    void onFind();
    // The criteria of the ticked boxes; none when the number range is ticked but empty.
    std::optional<InvoiceCriteria> criteria();
    void showResult(const InvoiceQuery& query, const InvoiceTotals& totals);
    void dropResult();
    void readNextPage();
    void onScrolled(int value);
    void onClear();

    void onSaveToExcel();
    void onSaveToFD();
    bool resultIsExportable();
    void setBusy(bool busy);
    // Runs an export with the window busy; its failure, if any.
    std::optional<ExportFailure> runExport(const std::function<void(const RecordProgress&)>& write);
    void showExportFailure(const ExportFailure& failure);
    void showProgress(qint64 record, qint64 total);

    std::unique_ptr<Ui::frmFind> ui;
    cComboHelper* m_comboHelper = nullptr;
    std::optional<InvoiceQuery> m_result;
    qint64 m_resultCount = 0;
    qint64 m_rowsShown = 0;
    std::optional<InvoiceKey> m_nextPageAfter;
};

} // namespace quillmark
