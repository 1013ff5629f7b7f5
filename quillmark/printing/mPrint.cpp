/*
 * Keeps the invoice paper in three process-wide values: a paper per printer name, the printer the
 * paper routines chose last, and the paper SavePrinterSetting kept. SetCustomPaper and
 * RestorePrinterSetting write the per-printer paper and the chosen printer. invoiceJobSetup reads
 * both to build the next job. resetInvoicePapers empties all three. Device settings carry paper
 * sides in tenths of a millimetre, while jobs carry a QPageSize in millimetres, so the helpers
 * convert in both directions.
 */
#include "quillmark/printing/mPrint.h"

#include "platform/services/MessageService.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/printing/InvoicePrinter.h"
#include "quillmark/printing/InvoiceText.h"

#include <QCoreApplication>

#include <map>

namespace quillmark {
namespace {

using services::MessageIcon;

// The paper each printer's next invoice job uses, where the program set one.
std::map<QString, DeviceSettings>& invoicePapers()
{
    static std::map<QString, DeviceSettings> papers;
    return papers;
}

// The printer the paper routines selected last: the invoice after them prints there.
QString& selectedPrinter()
{
    static QString name;
    return name;
}

std::optional<DeviceSettings>& savedSettings()
{
    static std::optional<DeviceSettings> saved;
    return saved;
}

// Rounds to the nearest tenth and clamps to the 16-bit range: 210.0 mm gives 2100, and 5000 mm
// gives 32767.
int16_t tenthsOf(double millimetres) { return int16_t(qBound(-32768.0, std::nearbyint(millimetres * 10), 32767.0)); }

DeviceSettings settingsOfPaper(const QPageSize& paper)
{
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    DeviceSettings settings;
    settings.dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    // Qt's custom sizes have no Windows code, so they become the user-defined code, with the sides
    // carrying the size.
    settings.dmPaperSize = paper.id() == QPageSize::Custom ? DMPAPER_USER : int16_t(paper.windowsId());
    settings.dmPaperWidth = tenthsOf(mm.width());
    settings.dmPaperLength = tenthsOf(mm.height());
    return settings;
}

// The paper of a job in those settings, width and length as the sheet shows them; nothing when
// the code names no known paper (the printer then uses its own).
std::optional<QSizeF> sheetMillimetres(const DeviceSettings& settings)
{
    // A user-defined paper needs both sides positive: 2100 x 2970 tenths gives 210.0 x 297.0 mm.
    if (settings.dmPaperSize == DMPAPER_USER) {
        if (settings.dmPaperWidth <= 0 || settings.dmPaperLength <= 0)
            return std::nullopt;
        return QSizeF(settings.dmPaperWidth / 10.0, settings.dmPaperLength / 10.0);
    }
    // A Windows code that Qt does not know maps to Custom, which here means no known paper.
    const QPageSize::PageSizeId id = QPageSize::id(settings.dmPaperSize);
    if (id == QPageSize::Custom)
        return std::nullopt;
    return QPageSize(id).size(QPageSize::Millimeter);
}

// The sheet as it lies in the printer: width across, height down.
void setSheet(printer::JobSetup& setup, const QSizeF& sheet)
{
    // ExactMatch keeps the given size instead of snapping it to a nearby standard paper.
    setup.paper = QPageSize(sheet, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    setup.orientation = QPageLayout::Portrait;
}

} // namespace

QString currentPrinterName()
{
    const printer::PrinterService& printers = printer::PrinterService::instance();
    const QStringList installed = printers.printerNames();
    const QString byDefault = printers.defaultPrinterName();
    // The default printer counts only when it is among the installed ones.
    if (installed.contains(byDefault))
        return byDefault;
    return installed.isEmpty() ? QString() : installed.first();
}

std::optional<DeviceSettings> invoicePaperSettings(const QString& printerName)
{
    const auto paper = printer::PrinterService::instance().currentPaper(printerName);
    if (!paper)
        return std::nullopt;
    const auto set = invoicePapers().find(printerName);
    // A paper the program set for this printer takes precedence over the printer's current paper.
    return set != invoicePapers().end() ? set->second : settingsOfPaper(*paper);
}

bool SavePrinterSetting(QWidget* window)
{
    const QString name = currentPrinterName();
    if (name.isEmpty()) {
        services::showMessage(window, QStringLiteral("无法检索打印机,请关闭后重试"), QStringLiteral("错误"),
                              MessageIcon::Warning);
        return false;
    }
    const auto settings = invoicePaperSettings(name);
    if (!settings)
        return false;
    // Replaces whatever an earlier call kept.
    savedSettings() = *settings;
    return true;
}

bool SetCustomPaper(QWidget*, PaperSize size)
{
    const QString name = currentPrinterName();
    auto settings = invoicePaperSettings(name);
    if (name.isEmpty() || !settings)
        return false;
    settings->dmPaperSize = DMPAPER_USER;
    // tenthsOfMillimetre gives nothing for a side that cannot be stored, and that side then keeps
    // the printer's current value.
    if (const auto length = tenthsOfMillimetre(size.height))
        settings->dmPaperLength = *length;
    if (const auto width = tenthsOfMillimetre(size.width))
        settings->dmPaperWidth = *width;
    settings->dmFields = DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    // The settings are turned back into millimetres so the printer can be asked about exactly that
    // sheet.
    const auto sheet = sheetMillimetres(*settings);
    if (!sheet)
        return false;
    printer::JobSetup probe;
    setSheet(probe, *sheet);
    // On refusal, neither the per-printer paper nor the chosen printer changes.
    if (!printer::PrinterService::instance().acceptsPaper(name, *probe.paper))
        return false;
    invoicePapers()[name] = *settings;
    selectedPrinter() = name;
    return true;
}

bool RestorePrinterSetting(QWidget* window)
{
    const QString name = currentPrinterName();
    if (name.isEmpty()) {
        services::showMessage(window, QStringLiteral("您还没有安装打印机,请关闭后重试！"), QStringLiteral("错误"),
                              MessageIcon::Warning);
        return false;
    }
    auto settings = invoicePaperSettings(name);
    if (!settings)
        return false;
    // The printer becomes the chosen one even when no paper was kept.
    selectedPrinter() = name;
    // Nothing kept since the start: there is no paper to put back (never a paper of 0 x 0).
    if (!savedSettings())
        return true;
    // Only the paper code and the two sides come from the kept settings; the other members stay as
    // the printer's current settings have them.
    settings->dmPaperSize = savedSettings()->dmPaperSize;
    settings->dmPaperLength = savedSettings()->dmPaperLength;
    settings->dmPaperWidth = savedSettings()->dmPaperWidth;
    settings->dmFields = DM_PAPERSIZE;
    invoicePapers()[name] = *settings;
    return true;
}

DeviceSettings SavedDevMode() { return savedSettings().value_or(DeviceSettings{}); }

void resetInvoicePapers()
{
    savedSettings().reset();
    invoicePapers().clear();
    selectedPrinter().clear();
}

QString invoiceDocumentName()
{
    const QString name = QCoreApplication::applicationName();
    // With no application name set, jobs are titled "Quillmark".
    return name.isEmpty() ? QStringLiteral("Quillmark") : name;
}

printer::JobSetup invoiceJobSetup()
{
    printer::JobSetup setup;
    // The printer the paper routines chose wins over the current printer, even if the default
    // printer has changed since.
    setup.printerName = selectedPrinter().isEmpty() ? currentPrinterName() : selectedPrinter();
    setup.documentName = invoiceDocumentName();
    // The paper the program set for this printer; otherwise the job keeps the printer's own.
    const auto set = invoicePapers().find(setup.printerName);
    if (set != invoicePapers().end()) {
        // A stored paper that names no known sheet leaves the job on the printer's own paper.
        if (const auto sheet = sheetMillimetres(set->second))
            setSheet(setup, *sheet);
    }
    return setup;
}

bool invoiceOffsetsAreNumbers()
{
    // A missing key reads as "0".
    return settingNumber(ReadIni(kInvoiceSizeSection, kHorizontalOffsetKey, QStringLiteral("0")))
           && settingNumber(ReadIni(kInvoiceSizeSection, kVerticalOffsetKey, QStringLiteral("0")));
}

} // namespace quillmark
