#pragma once
// The tax office's export windows, "税局发票日交易数据导出" (daily summary) and "税局发票明细数据导出"
// (invoice detail): one class given the export kind. The operator picks a range of days, then
// writes it as an XML filing or a workbook into a chosen folder.
#include "platform/files/SafeWrite.h"
#include "quillmark/queries/TaxExports.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLabel;
namespace Ui {
class frmQuery;
}

namespace quillmark {

class frmQuery : public QDialog
{
    Q_OBJECT

public:
    explicit frmQuery(TaxExportKind kind, QWidget* parent = nullptr);
    ~frmQuery() override;

    TaxExportKind kind() const { return m_kind; }

private:
    enum class Format { Xml, Excel };

    void ExportXml();
    void onSaveToExcel();
    // The shared steps: checks the days, asks for the folder, counts the rows. None when the
    // export ends there (the window is then idle again).
    std::optional<TaxExport> prepare(Format format);
    // The folder (made when missing) and the name of the file; throws ExportFailure for a name that
    // is no plain name and for a read-only file there.
    files::FolderAndName target(const TaxExport& exporting, Format format) const;
    void closingSteps();
    void setExporting(bool exporting);
    void showRecord(qint64 record);

    std::unique_ptr<Ui::frmQuery> ui;
    TaxExportKind m_kind;
    QLabel* m_panels[2];
};

} // namespace quillmark
