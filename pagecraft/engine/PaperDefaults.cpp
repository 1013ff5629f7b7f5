/*
 * Gives the default paper size and orientation. By default these come from the system's printer,
 * but an installed source function can replace that lookup.
 */
#include "pagecraft/PaperDefaults.h"

#include "pagecraft/clsText.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace pagecraft {

namespace {

std::function<PaperDefaults()>& source()
{
    // Empty until setPaperDefaultsSource installs one.
    static std::function<PaperDefaults()> installed;
    return installed;
}

} // namespace

PaperDefaults platformPaperDefaults()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the first installed one is used. With no printers at all the
    // result is value-initialized, and available is not set.
    if (info.isNull()) {
        const auto printers = QPrinterInfo::availablePrinters();
        if (printers.isEmpty())
            return {};
        info = printers.first();
    }
    QPrinter printer(info);
    const QPageLayout layout = printer.pageLayout();
    const QSizeF points = layout.fullRect(QPageLayout::Point).size();
    PaperDefaults paper;
    paper.available = true;
    // Points become twips at 20 each: an A4 width of 595.28 points gives 11905.6, which rounds to
    // 11906.
    paper.width = float(roundHalfEven(points.width() * 20));
    paper.height = float(roundHalfEven(points.height() * 20));
    paper.orient = layout.orientation() == QPageLayout::Landscape ? Landscape : Portrait;
    return paper;
}

void setPaperDefaultsSource(std::function<PaperDefaults()> installed)
{
    // Installing an empty function brings back the platform lookup.
    source() = std::move(installed);
}

PaperDefaults currentPaperDefaults()
{
    return source() ? source()() : platformPaperDefaults();
}

} // namespace pagecraft
