// The service invoice on paper: each field at the position its keys in "set.ini" give, plus the
// two offsets of the whole form, in the order of the form's fields; one page.
#include "quillmark/printing/mPrint.h"

#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/printing/InvoicePrinter.h"
#include "quillmark/printing/InvoiceText.h"

namespace quillmark {
namespace {

// Its text height sets the line spacing of fields and rows.
const QString kTallCharacter = QStringLiteral("中");

// ("Payer", 'X') gives "Print_PayerX".
QString positionKey(const char* field, char axis)
{
    return QStringLiteral("Print_") + QString::fromLatin1(field) + QLatin1Char(axis);
}

// Turns the positions in set.ini plus the form's two offsets into printer positions, in
// millimetres.
class InvoiceSheet
{
public:
    InvoiceSheet(InvoicePrinter& printer, double horizontal, double vertical)
        : m_printer(printer), m_horizontal(horizontal), m_vertical(vertical)
    {
    }

    // Prints the lines of one field at its position, each further line one text height lower.
    // A key that is not a number leaves that coordinate where the last print left it.
    void field(const char* name, const QStringList& lines)
    {
        if (const auto x = setting(positionKey(name, 'X')))
            m_printer.setCurrentX(*x + m_horizontal);
        if (const auto y = setting(positionKey(name, 'Y')))
            m_printer.setCurrentY(*y + m_vertical);
        // print moves x back to 0, so the field's start is kept for its further lines.
        const double left = m_printer.currentX();
        const double top = m_printer.currentY();
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0) {
                m_printer.setCurrentX(left);
                // Line n starts at top + n × the height of "中".
                m_printer.setCurrentY(top + line * m_printer.textHeight(kTallCharacter));
            }
            m_printer.print(lines[line]);
        }
    }

    // An empty value skips the whole field, its label included.
    void fieldIfSet(const char* name, const QString& value, const QString& label = {})
    {
        if (!value.isEmpty())
            field(name, {label + value});
    }

    enum class Align { Left, Right };

    // One column of the item rows, a row pitch apart; a key that is not a number counts as 0.
    void column(const char* name, const InvoicePrintInfo::Rows& values, Align align)
    {
        // Unlike field, a key that is not a number counts as 0 here, not as the last position.
        const double x = setting(positionKey(name, 'X')).value_or(0) + m_horizontal;
        const double y = setting(positionKey(name, 'Y')).value_or(0) + m_vertical;
        // A text height of 4.2 mm gives rows 5.2 mm apart.
        const double pitch = m_printer.textHeight(kTallCharacter) + 1.0;
        for (size_t row = 0; row < values.size(); ++row) {
            // A skipped row keeps its slot, so later rows do not move up.
            if (values[row].isEmpty())
                continue;
            // For right alignment, x is the right edge: x 150 with text 12 mm wide starts at 138.
            m_printer.setCurrentX(align == Align::Right ? x - m_printer.textWidth(values[row]) : x);
            m_printer.setCurrentY(y + double(row) * pitch);
            m_printer.print(values[row]);
        }
    }

private:
    static std::optional<double> setting(const QString& key)
    {
        return settingNumber(ReadIni(kInvoicePrintSection, key, QStringLiteral("0")));
    }

    InvoicePrinter& m_printer;
    double m_horizontal;
    double m_vertical;
};

} // namespace

// Returns false only when an offset is not a number, and then before any job starts. Otherwise it
// returns true; the result of endDoc is not passed on.
bool PrintServiceInvoice(const InvoicePrintInfo& info)
{
    const auto horizontal = settingNumber(ReadIni(kInvoiceSizeSection, kHorizontalOffsetKey, QStringLiteral("0")));
    const auto vertical = settingNumber(ReadIni(kInvoiceSizeSection, kVerticalOffsetKey, QStringLiteral("0")));
    if (!horizontal || !vertical)
        return false;
    const QString fontName = ReadIni(QStringLiteral("INVOICEINFO"), QStringLiteral("FONTNAME"), QStringLiteral("楷体_GB2312"));
    const QString fontSize = ReadIni(QStringLiteral("INVOICEINFO"), QStringLiteral("FONTSIZE"), QStringLiteral("10"));
    const int16_t payerWidth = payerLineWidth(ReadIni(kInvoicePrintSection, QStringLiteral("Print_PayerH"), QStringLiteral("40")));

    InvoicePrinter printer(invoiceJobSetup());
    printer.setFontName(fontName);
    // A size that is not a number keeps InvoicePrinter's 10 pt, and setFontSize ignores a size of
    // 0 or less.
    if (const auto points = settingNumber(fontSize))
        printer.setFontSize(*points);
    // The bin must be set before the first print, because setPaperBin acts only before the job
    // opens.
    printer.setPaperBin(InvoicePrinter::TractorBin);

    using Align = InvoiceSheet::Align;
    InvoiceSheet sheet(printer, *horizontal, *vertical);
    // Fields print in the order of the form's fields. A field whose key is not a number continues
    // from where the previous print left off.
    sheet.field("hytype", {info.hytype});
    sheet.fieldIfSet("TaxNo", info.TaxNo, QStringLiteral("收款单位税号:"));
    sheet.field("Payee", payeeLines(info.Payee));
    sheet.field("Payer", payerLines(info.Payer, payerWidth));
    sheet.column("Item", info.Item, Align::Left);
    sheet.column("zy", info.zy, Align::Left);
    sheet.column("dw", info.dw, Align::Left);
    sheet.column("Price", info.Price, Align::Right);
    sheet.column("Number", info.Number, Align::Left);
    sheet.column("SubAmount", info.SubAmount, Align::Right);
    sheet.fieldIfSet("TotalAmount", info.TotalAmount);
    sheet.fieldIfSet("CapitalAmount", info.CapitalAmount);
    sheet.fieldIfSet("PrintNo", info.PrintNo, QStringLiteral("机打号码 "));
    sheet.fieldIfSet("Issuer", info.Issuer);
    sheet.fieldIfSet("DevoiceNo", info.DeviceNo, QStringLiteral("机器编号："));
    // The fiscal code's text is built first, so it does not go through fieldIfSet.
    if (!info.FiscalCode.isEmpty())
        sheet.field("FiscalCode", {fiscalCodeText(info.FiscalCode)});
    sheet.fieldIfSet("IssualDate", info.IssueDate);
    printer.endDoc();
    return true;
}

} // namespace quillmark
