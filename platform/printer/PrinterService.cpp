/*
 * Puts Qt's printer support behind the PrinterService seam. SystemPrinters looks each printer up
 * by its exact name through installedPrinter, and startJob wraps a QPrinter and a QPainter in a
 * SystemPrintJob that sets paper, orientation and feed on its own QPrinter. instance() hands out
 * the service given to install(), or else a static SystemPrinters. The base class's currentPaper
 * and acceptsPaper build their answers from paperTwips and printerNames.
 */
#include "platform/printer/PrinterService.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace printer {
namespace {

QPrinterInfo installedPrinter(const QString& name);

class SystemPrintJob final : public PrintJob
{
public:
    // HighResolution makes resolution() the printer's own resolution, so painter coordinates are
    // device pixels.
    explicit SystemPrintJob(const QPrinterInfo& info) : m_printer(info, QPrinter::HighResolution) {}

    bool open(const JobSetup& setup, const QPageSize& paper)
    {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setDocName(setup.documentName);
        // Full page puts the painter's origin at the paper's corner, as PrintJob promises;
        // printableOrigin reports the printable area's offset instead.
        m_printer.setFullPage(true);
        // Zero margins: the layout spans the whole sheet.
        const QPageLayout layout(paper, setup.orientation, QMarginsF(), QPageLayout::Point);
        // A refused layout opens no job, so startJob returns null.
        if (!m_printer.setPageLayout(layout))
            return false;
        if (setup.tractorFeed)
            feedFromTractorWhereOffered();
        return m_painter.begin(&m_printer);
    }

    // Only Qt's Windows printers list their paper sources; elsewhere the printer's own source stays.
    void feedFromTractorWhereOffered()
    {
#if defined(Q_OS_WIN)
        if (m_printer.supportedPaperSources().contains(QPrinter::Tractor))
            m_printer.setPaperSource(QPrinter::Tractor);
#endif
    }

    QPainter& painter() override { return m_painter; }
    // There are 1440 twips per inch; at 600 dpi one twip is 600 / 1440 ≈ 0.417 device units.
    double unitsPerTwip() const override { return m_printer.resolution() / 1440.0; }
    bool newPage() override { return m_printer.newPage(); }

    QPointF printableOrigin() const override
    {
        QPageLayout layout = m_printer.pageLayout();
        layout.setUnits(QPageLayout::Point);
        const QMarginsF margins = layout.minimumMargins();
        // There are 72 points per inch; a 12 pt margin at 600 dpi gives 12 × 600 / 72 = 100 device
        // units.
        const double unitsPerPoint = m_printer.resolution() / 72.0;
        return QPointF(margins.left(), margins.top()) * unitsPerPoint;
    }

    bool finish() override
    {
        const bool ended = m_painter.end();
        // Ending the painter can succeed while the printer is in its error state; the job counts
        // as done only when both hold.
        return ended && m_printer.printerState() != QPrinter::Error;
    }

    // Qt's CUPS engine cannot take back a started document (its abort is refused), so there
    // ending the painter hands over what was drawn so far; engines that can abort discard it.
    void abort() override
    {
        // The abort comes before the painter ends, so engines that can discard the document do so
        // before end() would hand it over.
        m_printer.abort();
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    QPrinter m_printer;
    QPainter m_painter;
};

class SystemPrinters final : public PrinterService
{
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }

    std::optional<QSizeF> paperTwips(const QString& printerName,
                                     QPageLayout::Orientation orientation) const override
    {
        const QPrinterInfo info = installedPrinter(printerName);
        if (info.isNull())
            return std::nullopt;
        const QPageLayout layout(info.defaultPageSize(), orientation, QMarginsF());
        // A portrait sheet of 595 × 842 points gives 11900 × 16840 twips.
        return layout.fullRect(QPageLayout::Point).size() * TwipsPerPoint;
    }

    std::optional<QPageSize> currentPaper(const QString& printerName) const override
    {
        const QPrinterInfo info = installedPrinter(printerName);
        if (info.isNull())
            return std::nullopt;
        return info.defaultPageSize();
    }

    bool acceptsPaper(const QString& printerName, const QPageSize& paper) const override
    {
        const QPrinterInfo info = installedPrinter(printerName);
        if (info.isNull() || !paper.isValid())
            return false;
        if (info.supportedPageSizes().contains(paper))
            return true;
        if (!info.supportsCustomPageSizes())
            return false;
        // Each side of the paper must lie between the printer's smallest and largest sides.
        const QSizeF size = paper.size(QPageSize::Point);
        const QSizeF least = info.minimumPhysicalPageSize().size(QPageSize::Point);
        const QSizeF most = info.maximumPhysicalPageSize().size(QPageSize::Point);
        const double low = std::min(least.width(), least.height());
        const double high = std::max(most.width(), most.height());
        // A largest side of zero or less counts as no upper limit. With a smallest page of 72 × 72
        // points and a largest of 612 × 1008, low is 72 and high is 1008, so a 600 × 1100 sheet
        // fails on its height.
        const auto fits = [&](double side) { return side >= low && (high <= 0 || side <= high); };
        return fits(size.width()) && fits(size.height());
    }

    std::unique_ptr<PrintJob> startJob(const JobSetup& setup) override
    {
        const QPrinterInfo info = installedPrinter(setup.printerName);
        if (info.isNull())
            return nullptr;
        auto job = std::make_unique<SystemPrintJob>(info);
        // Without paper in the setup, the printer's default page size is used.
        if (!job->open(setup, setup.paper.value_or(info.defaultPageSize())))
            return nullptr;
        return job;
    }
};

// The installed printer of exactly that name (the platform's own lookup ignores case).
QPrinterInfo installedPrinter(const QString& name)
{
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return QPrinterInfo();
    return QPrinterInfo::printerInfo(name);
}

// Not owned; each instance() call checks it again, so install(nullptr) falls back to the
// platform's printers.
PrinterService* installed = nullptr;

} // namespace

PrinterService& PrinterService::instance()
{
    static SystemPrinters system;
    return installed ? *installed : system;
}

void PrinterService::install(PrinterService* service) { installed = service; }

std::optional<QPageSize> PrinterService::currentPaper(const QString& printerName) const
{
    // The portrait sheet from paperTwips, made into an exact size, lets a service that only
    // implements paperTwips still answer currentPaper.
    const auto sheet = paperTwips(printerName, QPageLayout::Portrait);
    if (!sheet)
        return std::nullopt;
    return pageSizeFromTwips(*sheet);
}

bool PrinterService::acceptsPaper(const QString& printerName, const QPageSize& paper) const
{
    // This fallback knows no paper limits: any valid paper on a listed printer is accepted.
    return paper.isValid() && printerNames().contains(printerName);
}

QPageSize pageSizeFromTwips(const QSizeF& twips)
{
    // Dividing by about 56.69 twips per mm turns 11906 × 16838 twips into 210 × 297 mm. ExactMatch
    // keeps this a custom size rather than snapping it to a named one.
    return QPageSize(twips / TwipsPerMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

} // namespace printer
