#pragma once
// The invoice paper and the printed service invoice.
//
// The paper belongs to the program's own invoice jobs, never to the printer's stored defaults:
// SavePrinterSetting keeps the paper the next invoice job on the current printer would use,
// SetCustomPaper makes it a user-defined width x height, RestorePrinterSetting puts the kept paper
// back. The current printer is the default printer, else the first installed one.
#include "platform/printer/PrinterService.h"
#include "quillmark/printing/InvoicePrintInfo.h"

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace quillmark {

// A paper size in thousandths of a millimetre.
struct PaperSize
{
    int32_t width = 0;
    int32_t height = 0;
};

// The paper members of a printer's device settings: which members carry values, the paper code
// (256: user-defined) and its length and width in tenths of a millimetre.
struct DeviceSettings
{
    uint32_t dmFields = 0;
    int16_t dmPaperSize = 0;
    int16_t dmPaperLength = 0;
    int16_t dmPaperWidth = 0;
    bool operator==(const DeviceSettings&) const = default;
};

inline constexpr uint32_t DM_PAPERSIZE = 2;
inline constexpr uint32_t DM_PAPERLENGTH = 4;
inline constexpr uint32_t DM_PAPERWIDTH = 8;
inline constexpr int16_t DMPAPER_USER = 256;

// The printer the invoice prints on; empty when none is installed.
QString currentPrinterName();

// The paper settings of the next invoice job on the printer; nothing when it is not installed.
std::optional<DeviceSettings> invoicePaperSettings(const QString& printerName);

// Keeps the current printer's invoice paper. Without a printer: "无法检索打印机,请关闭后重试".
bool SavePrinterSetting(QWidget* window);
// Makes a user-defined paper of the given size the invoice paper; false when there is no printer
// or it does not take that paper. A side whose tenths do not fit 16 bits keeps its value.
bool SetCustomPaper(QWidget* window, PaperSize size);
// Puts the kept paper back (nothing when none was kept). Without a printer:
// "您还没有安装打印机,请关闭后重试！".
bool RestorePrinterSetting(QWidget* window);

// What the last successful SavePrinterSetting kept; all zero before.
DeviceSettings SavedDevMode();
// Forgets the kept paper and every invoice paper (a fresh start of the program).
void resetInvoicePapers();

// The job of the next invoice: on the printer the paper routines selected last (else the current
// printer), on its invoice paper, width across and height down.
printer::JobSetup invoiceJobSetup();
// The title of invoice jobs in the spooler: the program's name.
QString invoiceDocumentName();

// The print-position settings of the invoice.
inline const QString kInvoicePrintSection = QStringLiteral("北京服务业发票打印信息");
inline const QString kInvoiceSizeSection = QStringLiteral("INVOICESIZE");
inline const QString kHorizontalOffsetKey = QStringLiteral("北京服务业水平偏移");
inline const QString kVerticalOffsetKey = QStringLiteral("北京服务业垂直偏移");

// Whether both offsets of the invoice are numbers.
bool invoiceOffsetsAreNumbers();

// Prints the invoice on one page at the positions of "set.ini" and ends the document. False, with
// nothing printed, when an offset is not a number.
bool PrintServiceInvoice(const InvoicePrintInfo& info);

} // namespace quillmark
