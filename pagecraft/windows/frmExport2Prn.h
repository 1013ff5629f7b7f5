#pragma once
// The printer dialog of the preview: a printer, a range of page parts, a scale or fitting to the
// printer's paper, then the print with its progress. It stays open after printing.
#include "pagecraft/Global.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmExport2Prn;
}

namespace pagecraft {

class Report;
class PageRangeRows;

class PAGECRAFT_EXPORT frmExport2Prn : public QDialog
{
    Q_OBJECT
public:
    explicit frmExport2Prn(Report* rpt, QWidget* parent = nullptr);
    ~frmExport2Prn() override;

    Report* rpt() const { return m_rpt; }

private:
    void setUpPrinter();
    void print();
    bool printRange();
    void showProgress(int value);

    std::unique_ptr<Ui::frmExport2Prn> ui;
    Report* m_rpt;
    PageRangeRows* m_range = nullptr;
};

} // namespace pagecraft
