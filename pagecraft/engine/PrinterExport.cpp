// Printing a range of page parts on a printer chosen by name. The job carries its own paper and
// orientation: the report's page (or, when fitting, the printer's current paper) in the report's
// orientation. The printer's stored defaults are never touched, so nothing needs restoring after
// the job, whether it succeeded or not.
#include "pagecraft/Report.h"

#include "PageParts.h"
#include "pagecraft/PainterTarget.h"
#include "platform/printer/PrinterService.h"

#include <QCoreApplication>
#include <QPainter>

namespace pagecraft {
namespace {

// The installed printer of exactly that name; any other name prints on the current printer: the
// default one, or the first installed when no installed printer is the default. Empty without
// printers.
QString chosenPrinter(const printer::PrinterService& printers, const QString& prnName)
{
    const QStringList installed = printers.printerNames();
    if (installed.contains(prnName))
        return prnName;
    const QString byDefault = printers.defaultPrinterName();
    if (installed.contains(byDefault))
        return byDefault;
    return installed.isEmpty() ? QString() : installed.first();
}

QPageLayout::Orientation orientationOf(typeOrient orient)
{
    return orient == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The paper whose sheet, in the report's orientation, is the report's page: in landscape the paper
// is given in its upright form, short side first.
QSizeF paperOfReport(const Report& report)
{
    const QSizeF page(report.width(), report.height());
    return report.orient() == Landscape ? page.transposed() : page;
}

// The larger scale at which the report page fits the printer's sheet (whole twips) both ways.
float fitScale(const QSizeF& sheetTwips, float width, float height)
{
    const double sheetWidth = roundHalfEven(sheetTwips.width());
    const double sheetHeight = roundHalfEven(sheetTwips.height());
    float scale = float(sheetWidth / double(width));
    const float byHeight = float(sheetHeight / double(height));
    if (byHeight < scale)
        scale = byHeight;
    return scale;
}

QString jobTitle()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Pagecraft") : name;
}

bool printPagesToPrinter(Report& report, const PageRange& range, const QString& prnName, float& sRate,
                         bool bFit)
{
    auto& printers = printer::PrinterService::instance();
    const QString name = chosenPrinter(printers, prnName);
    if (name.isEmpty())
        return false;
    printer::JobSetup setup{name, jobTitle(), std::nullopt, orientationOf(report.orient())};
    if (bFit) {
        const auto sheet = printers.paperTwips(name, setup.orientation);
        if (!sheet)
            return false;
        sRate = fitScale(*sheet, report.width(), report.height());
    } else {
        setup.paper = printer::pageSizeFromTwips(paperOfReport(report));
    }

    const auto job = printers.startJob(setup);
    if (!job)
        return false;
    bool firstSheet = true;
    const auto printPart = [&](int page, int cutpage) {
        if (!firstSheet && !job->newPage())
            return false;
        firstSheet = false;
        // One target per sheet: it hands its last lines to the painter before the next sheet.
        PainterTarget target(job->painter(), job->unitsPerTwip());
        return report.PrintIt(target, page, cutpage, sRate);
    };
    const auto pageDone = [&](int page) { emit report.PrintProgress(pagesDonePercent(range, page)); };
    if (!forEachPagePart(range, report.cutpages(), printPart, pageDone)) {
        job->abort();
        return false;
    }
    return job->finish();
}

} // namespace

bool Report::Export2Prn(int pageFrom, int cutPageFrom, int pageTo, int cutPageTo, const QString& prnName)
{
    float sRate = 1.0f;
    return Export2Prn(pageFrom, cutPageFrom, pageTo, cutPageTo, prnName, sRate, false);
}

bool Report::Export2Prn(int pageFrom, int cutPageFrom, int pageTo, int cutPageTo, const QString& prnName,
                        float& sRate, bool bFit)
{
    const PageRange range{pageFrom, cutPageFrom, pageTo, cutPageTo};
    if (!HasData() || width() == 0 || height() == 0 || !pagesAccepted(range, pages()))
        return false;
    if (!bFit && !scaleAccepted(sRate))
        return false;
    return printPagesToPrinter(*this, range, prnName, sRate, bFit);
}

} // namespace pagecraft
