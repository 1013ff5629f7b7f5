#pragma once
// The installed printers and print jobs behind one seam. A job names its printer exactly and sets
// its paper and orientation for itself only: the printer's stored defaults, which every other
// program on the machine uses, are never changed. Tests install a scripted service.
#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPainter;

namespace printer {

inline constexpr double TwipsPerMm = 1440.0 / 25.4;
inline constexpr double TwipsPerPoint = 20.0;

struct JobSetup
{
    QString printerName;  // an installed printer, matched exactly
    QString documentName; // the job's title in the spooler
    // The paper of this job; nothing keeps the printer's current paper.
    std::optional<QPageSize> paper;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Feeds the paper from the tractor where the printer offers one; ignored elsewhere.
    bool tractorFeed = false;
};

// One document on one printer. Its painter starts on the first sheet with the paper's top-left
// corner at (0, 0), in device units.
class PrintJob
{
public:
    virtual ~PrintJob() = default;

    virtual QPainter& painter() = 0;
    // Device units per twip.
    virtual double unitsPerTwip() const = 0;
    // Starts the next sheet; false when the printer refused.
    virtual bool newPage() = 0;
    // Ends the document and hands it to the spooler; false when that failed.
    virtual bool finish() = 0;
    // Stops the document; nothing more is drawn on it. Where the platform allows, nothing of it
    // reaches the printer.
    virtual void abort() = 0;
    // The top-left corner of the printer's printable area on the sheet, in device units.
    virtual QPointF printableOrigin() const { return {}; }
};

class PrinterService
{
public:
    virtual ~PrinterService() = default;

    // The installed printers in the platform's order.
    virtual QStringList printerNames() const = 0;
    // The printer that prints when none is named; empty when there is none.
    virtual QString defaultPrinterName() const = 0;
    // The whole sheet of the printer's current paper in the given orientation, in twips; nothing
    // when the printer is not installed.
    virtual std::optional<QSizeF> paperTwips(const QString& printerName,
                                             QPageLayout::Orientation orientation) const = 0;
    // The printer's current paper; nothing when the printer is not installed.
    virtual std::optional<QPageSize> currentPaper(const QString& printerName) const;
    // Whether the printer takes a job on that paper (false when it is not installed).
    virtual bool acceptsPaper(const QString& printerName, const QPageSize& paper) const;
    // Opens a job; null when the printer is not installed or refused the paper.
    virtual std::unique_ptr<PrintJob> startJob(const JobSetup& setup) = 0;

    // The service in use: the platform's printers unless one was installed.
    static PrinterService& instance();
    // Installs a service (not owned); nullptr goes back to the platform's printers.
    static void install(PrinterService* service);
};

// A sheet size in twips as a custom page size in points (exact, never snapped to a known size).
QPageSize pageSizeFromTwips(const QSizeF& twips);

} // namespace printer
