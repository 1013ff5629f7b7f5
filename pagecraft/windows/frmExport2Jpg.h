#pragma once
// The image export dialog of the preview: a folder, a range of page parts, a scale, a file-name
// prefix and JPEG or BMP files; each page part of the range is written as its own file while the
// progress bar counts the pages. It stays open after an export.
#include "pagecraft/Global.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmExport2Jpg;
}

namespace pagecraft {

class Report;
class PageRangeRows;

class PAGECRAFT_EXPORT frmExport2Jpg : public QDialog
{
    Q_OBJECT
public:
    explicit frmExport2Jpg(Report* rpt, QWidget* parent = nullptr);
    ~frmExport2Jpg() override;

    Report* rpt() const { return m_rpt; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse();
    void exportImages();
    // False for a run-time failure (a box that holds no number); every other outcome has shown its
    // own message or none.
    bool exportRange();

    std::unique_ptr<Ui::frmExport2Jpg> ui;
    Report* m_rpt;
    PageRangeRows* m_range = nullptr;
};

} // namespace pagecraft
