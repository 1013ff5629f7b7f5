// Printing a sheet: on an installed printer named exactly (paper and orientation for this job
// only) or into a PDF file written through files::SafeWrite (atomically, never through a link).
#include "platform/files/FileNames.h"
#include "platform/files/SafeWrite.h"
#include "platform/printer/PrinterService.h"
#include "platform/services/DialogService.h"
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/SheetLayout.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

namespace sheet {
namespace {

// A PDF file as a print job: nothing replaces the file until the document is complete.
class PdfFileJob final : public printer::PrintJob
{
public:
    // Opens the SafeWrite file, puts a 1200 dpi QPdfWriter on its device and begins painting. Each
    // failure throws PrintFailed, so a job that has been constructed is always painting.
    PdfFileJob(const QString& path, const QString& title, const QPageLayout& layout)
    {
        const files::FolderAndName place = files::splitPath(path);
        m_file = std::make_unique<files::SafeWrite>(place.folder, place.name);
        if (!m_file->isOpen())
            throw Error(PrintFailed, QStringLiteral("无法写入文件%1：%2").arg(path, m_file->errorString()));
        m_writer = std::make_unique<QPdfWriter>(m_file->device());
        m_writer->setTitle(title);
        // With this resolution unitsPerTwip is 1200 / 1440, and print turns that back into 1200
        // device units per inch.
        m_writer->setResolution(1200);
        m_writer->setPageLayout(layout);
        if (!m_painter.begin(m_writer.get()))
            throw Error(PrintFailed, QStringLiteral("无法写入文件%1").arg(path));
    }
    // A job destroyed while still painting, for example when a throw leaves print early, ends the
    // painter and discards the file.
    ~PdfFileJob() override
    {
        if (m_painter.isActive())
            abort();
    }

    QPainter& painter() override { return m_painter; }
    double unitsPerTwip() const override { return m_writer->resolution() / 1440.0; }
    bool newPage() override { return m_writer->newPage(); }
    // The painter is ended first so the whole PDF reaches the device before the commit. When
    // ending fails, the file is discarded and the device's error text is kept. When the commit
    // fails, SafeWrite's error text is kept. print reads either one through errorString.
    bool finish() override
    {
        if (!m_painter.end()) {
            m_error = m_file->device()->errorString();
            m_file->discard();
            return false;
        }
        if (!m_file->commit()) {
            m_error = m_file->errorString();
            return false;
        }
        return true;
    }
    // Called by print when the writer refuses a new page, and by the destructor.
    void abort() override
    {
        m_painter.end();
        m_file->discard();
    }

    QString errorString() const { return m_error; }

private:
    std::unique_ptr<files::SafeWrite> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    QString m_error;
};

// The PDF file the print dialog meant, also in a folder whose name is no UTF-8; refused when two
// entries show its name.
QString chosenPdfFile(const QString& shown)
{
    // An empty path is returned as it is; print then throws "no printer" if no printer was chosen
    // either.
    if (shown.isEmpty())
        return shown;
    const files::ChosenPath chosen = files::chosenPath(shown, files::ChosenKind::File);
    if (!chosen.refusal.isEmpty())
        throw Error(PrintFailed, chosen.refusal);
    return chosen.path;
}

// Only the printer name is filled in here. This target is the dialog's preset and is used as it
// stands when no dialog is shown. An empty default name ends in the "no printer" error in print.
services::PrintTarget defaultTarget()
{
    services::PrintTarget target;
    target.printerName = printer::PrinterService::instance().defaultPrinterName();
    return target;
}

std::unique_ptr<printer::PrintJob> startJob(const services::PrintTarget& target, const QString& title)
{
    // The page layout has no margins of its own; SheetLayout already places the sheet inside the
    // sheet's margins.
    const QPageLayout layout(target.paper, target.orientation, QMarginsF());
    // An empty printer name selects output to a PDF file.
    if (target.printerName.isEmpty())
        return std::make_unique<PdfFileJob>(target.pdfPath, title, layout);
    printer::JobSetup setup;
    setup.printerName = target.printerName;
    setup.documentName = title;
    setup.paper = target.paper;
    setup.orientation = target.orientation;
    // A null job means the named printer could not take the job.
    auto job = printer::PrinterService::instance().startJob(setup);
    if (!job)
        throw Error(PrintFailed, QStringLiteral("打印机%1不可用").arg(target.printerName));
    return job;
}

} // namespace

// Checks the sheet index and mode, picks the target, lays the sheet out on the full paper in
// points, starts the job, paints the pages with newPage between them, then finishes.
bool Sheet::print(int showDialog, int sheetIndex, QWidget* parent) const
{
    if (sheetIndex != 0)
        throw Error(BadSheetIndex, QStringLiteral("工作表%1不存在").arg(sheetIndex));
    if (showDialog != 0 && showDialog != 1)
        throw Error(BadValue, QStringLiteral("打印方式无效：%1").arg(showDialog));
    services::PrintTarget target = defaultTarget();
    if (showDialog == 1) {
        const auto chosen = services::DialogService::instance().printTarget(parent, target);
        if (!chosen)
            return false;
        target = *chosen;
        // Only a path picked in the dialog goes through chosenPdfFile.
        target.pdfPath = chosenPdfFile(target.pdfPath);
    }
    if (target.printerName.isEmpty() && target.pdfPath.isEmpty())
        throw Error(PrintFailed, QStringLiteral("没有可用的打印机"));

    const QPageLayout layout(target.paper, target.orientation, QMarginsF());
    const SheetLayout sheetLayout(*this, layout.fullRect(QPageLayout::Point).size());
    auto job = startJob(target, m_documentName);
    // Twips per unit times 1440 gives units per inch; for the PDF job this is 1200.
    const double devicePerInch = job->unitsPerTwip() * 1440.0;
    // At least one page is sent, so a sheet with no rows still prints one blank page.
    const int pages = std::max<int>(1, static_cast<int>(sheetLayout.pages().size()));
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !job->newPage()) {
            job->abort();
            throw Error(PrintFailed, QStringLiteral("打印机拒绝了新的一页"));
        }
        if (page < sheetLayout.pages().size())
            sheetLayout.paintPage(job->painter(), page, devicePerInch);
    }
    if (!job->finish()) {
        // A failed PDF job reports the file and its own error text; a failed printer job reports
        // the printer name.
        const auto* file = dynamic_cast<const PdfFileJob*>(job.get());
        throw Error(PrintFailed, file ? QStringLiteral("无法写入文件%1：%2").arg(target.pdfPath, file->errorString())
                                      : QStringLiteral("打印作业未能交给打印机%1").arg(target.printerName));
    }
    return true;
}

} // namespace sheet
