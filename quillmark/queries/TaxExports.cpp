/*
 * Produces the two tax-office filings for a range of days. Daily rows come from one ordered
 * DailyReport statement through forEachDay. Detail rows come from an InvoiceQuery over the range's
 * issue times, whose forEachInvoiceWithItems hands over each invoice with its item lines. Both
 * writers report each record to the counter, then write it, and wrap the values that may be
 * refused in writeRecord with a name for the record. The XML writer encodes through TaxXmlWriter;
 * the workbook writer fills a header row, then one row per record.
 */
#include "quillmark/queries/TaxExports.h"

#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/database/Statement.h"
#include "platform/database/Transaction.h"
#include "platform/workbook/Workbook.h"
#include "quillmark/common/Money.h"
#include "quillmark/queries/ExportSupport.h"
#include "quillmark/queries/InvoiceQuery.h"
#include "quillmark/queries/QueryFields.h"
#include "quillmark/queries/TaxXmlWriter.h"

#include <QIODevice>
#include <cerrno>
#include <optional>

namespace quillmark {
namespace {

// The workbook's number format for amounts, matching the three decimals they are rounded to.
const QString kAmount = QStringLiteral("0.000");
const QString kZero = QStringLiteral("0");
// The sheet has room for four item lines per invoice (columns 7 to 22).
constexpr int kSheetItemLines = 4;

// Element names of the daily group in the order dailyValues returns its values; the workbook uses
// them as header cells too.
const QStringList kDailyNames{QStringLiteral("NSRSBH"),  QStringLiteral("NSRMC"), QStringLiteral("RQ"),
                              QStringLiteral("DRZCFPS"), QStringLiteral("DRTPS"), QStringLiteral("DRFPS"),
                              QStringLiteral("ZCPFLJE"), QStringLiteral("TPFLJE")};
const QStringList kItemNames{QStringLiteral("XM"), QStringLiteral("SL"), QStringLiteral("DJ"), QStringLiteral("JE")};

// ----- daily summary -----

// Columns of a day's row, by position.
enum DayColumn { RecordDate, InvoiceNum, ReturnInvoiceNum, InvalidInvoiceNum, InvoiceAmount, ReturnInvoiceAmount };

// The days of the range in one statement, stepped one row at a time.
void forEachDay(database::Connection& connection, const DayRange& days,
                const std::function<void(const database::Statement&)>& visit)
{
    database::Transaction reading(connection);
    database::Statement rows(connection.handle(),
                             QStringLiteral("SELECT RecordDate, InvoiceNum, ReturnInvoiceNum, InvalidInvoiceNum, "
                                            "InvoiceAmount, ReturnInvoiceAmount FROM DailyReport WHERE RecordDate >= ? "
                                            "AND RecordDate < ? ORDER BY RecordDate, rowid"));
    // The end is bound as the day after last and compared with <, so every RecordDate on the last
    // day, whatever its time, is included; rowid orders rows of the same day.
    rows.bind({days.first, days.last.addDays(1)});
    while (rows.step())
        visit(rows);
}

QStringList dailyValues(const database::Statement& day, const QString& id, const QString& name)
{
    // Position 2 is the formatted day, which writeXml uses to name a refused record.
    return {id,
            name,
            dayDate(day.value(RecordDate)),
            day.value(InvoiceNum).toString(),
            day.value(ReturnInvoiceNum).toString(),
            day.value(InvalidInvoiceNum).toString(),
            numberText(day.value(InvoiceAmount), 3),
            numberText(day.value(ReturnInvoiceAmount), 3)};
}

// ----- invoice detail -----

InvoiceQuery detailQuery(const DayRange& days)
{
    InvoiceCriteria criteria;
    // Both ends are inclusive in InvoiceCriteria, so the range runs from midnight of the first day
    // to the last second of the last.
    criteria.issued = {QDateTime(days.first, QTime(0, 0, 0)), QDateTime(days.last, QTime(23, 59, 59))};
    return InvoiceQuery(criteria);
}

// "0" normal, "1" returned, "2" void; none for any other state.
std::optional<QString> invoiceKind(const QString& state)
{
    const QString trimmed = state.trimmed();
    if (trimmed == QStringLiteral("正常"))
        return QStringLiteral("0");
    if (trimmed == QStringLiteral("退票"))
        return QStringLiteral("1");
    if (trimmed == QStringLiteral("废票"))
        return QStringLiteral("2");
    return std::nullopt;
}

bool isVoid(const IssuedInvoice& invoice) { return invoice.state.trimmed() == QStringLiteral("废票"); }

// The invoice's amount (KPHJJE); one that does not read as an amount refuses the invoice.
Money filingAmount(const IssuedInvoice& invoice)
{
    // The refusal names KPHJJE and tells an empty amount apart from one that cannot be read.
    const std::optional<Money> amount = Money::fromStored(invoice.amount);
    if (!amount)
        throw RefusedValue{QStringLiteral("KPHJJE"),
                           invoice.amount.isNull() ? QStringLiteral("为空") : QStringLiteral("不是可读的金额")};
    return *amount;
}

} // namespace

const TaxExportTexts& taxExportTexts(TaxExportKind kind)
{
    // Both sets are built once, on the first call, and the returned reference stays valid for the
    // rest of the program.
    static const TaxExportTexts daily{QStringLiteral("frmQueryrjy"),
                                      QStringLiteral("税局发票日交易数据导出"),
                                      QStringLiteral("导出发票日交易文件"),
                                      QStringLiteral("正在查询发票日交易数据，请稍候..."),
                                      QStringLiteral("没有找到发票日交易记录，无法生成XML文件！"),
                                      QStringLiteral("没有找到发票日交易记录，无法生成EXCEL文件！"),
                                      QStringLiteral("FPRHZXX"),
                                      QStringLiteral("发票日汇总信息"),
                                      QStringLiteral("FPRHZXX_"),
                                      QStringLiteral("发票日交易列表")};
    static const TaxExportTexts detail{QStringLiteral("frmQuery"),
                                       QStringLiteral("税局发票明细数据导出"),
                                       QStringLiteral("导出发票明细文件"),
                                       QStringLiteral("正在查询发票明细数据，请稍候..."),
                                       QStringLiteral("没有找到发票明细记录，无法生成XML文件！"),
                                       QStringLiteral("没有找到发票明细记录，无法生成EXCEL文件！"),
                                       QStringLiteral("FPMXXX"),
                                       QStringLiteral("发票明细信息"),
                                       QStringLiteral("FPMXXX_"),
                                       QStringLiteral("发票明细列表")};
    return kind == TaxExportKind::Daily ? daily : detail;
}

QString filingInvoiceNumber(const QString& stored)
{
    const QString trimmed = stored.trimmed();
    // At most eighteen characters, so every all-digit value fits in a long long before it is
    // reformatted.
    bool digits = !trimmed.isEmpty() && trimmed.size() <= 18;
    for (const QChar c : trimmed)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Leading zeros are dropped and the number padded back to eight: stored 00123 becomes
    // 00000123, 123456789 stays nine digits, and text with any non-digit, such as 12A4, comes back
    // only trimmed.
    return digits ? QString::number(trimmed.toLongLong()).rightJustified(8, QLatin1Char('0')) : trimmed;
}

TaxExport::TaxExport(TaxExportKind kind, DayRange days, QString taxpayerId, QString taxpayerName)
    : m_kind(kind)
    , m_days(days)
    , m_taxpayerId(std::move(taxpayerId))
    , m_taxpayerName(std::move(taxpayerName))
{
}

QString TaxExport::fileName(const QString& suffix) const
{
    const QString day = QStringLiteral("yyyyMMdd");
    // The two days are joined with no separator between them: yyyyMMdd of first, then of last.
    return taxExportTexts(m_kind).filePrefix + m_taxpayerId.trimmed() + QLatin1Char('_') + m_days.first.toString(day)
           + m_days.last.toString(day) + suffix;
}

qint64 TaxExport::count(database::Connection& connection) const
{
    // Detail counts through the same InvoiceQuery the writers read, so the count matches the
    // invoices they write.
    if (m_kind == TaxExportKind::Detail)
        return detailQuery(m_days).totals(connection).count;
    database::Recordset row;
    // Same half-open range as forEachDay, so the count matches the rows the daily writers visit.
    row.open(connection, QStringLiteral("SELECT count(*) AS N FROM DailyReport WHERE RecordDate >= ? AND RecordDate < ?"),
             {m_days.first, m_days.last.addDays(1)});
    return row.value(QStringLiteral("N")).toLongLong();
}

void TaxExport::writeXml(database::Connection& connection, QIODevice& device, const RecordCounter& counter) const
{
    const TaxExportTexts& texts = taxExportTexts(m_kind);
    TaxXmlWriter xml(device, texts.xmlId, texts.xmlComment);
    qint64 record = 0;
    if (m_kind == TaxExportKind::Daily) {
        // The daily visitor answers nothing, so this loop runs to its last row; a failed device
        // write shows only when finish is called.
        forEachDay(connection, m_days, [&](const database::Statement& day) {
            counter(++record);
            const QStringList values = dailyValues(day, m_taxpayerId, m_taxpayerName);
            writeRecord(
                [&] {
                    xml.startGroup();
                    for (int i = 0; i < kDailyNames.size(); ++i)
                        xml.data(kDailyNames[i], values[i]);
                    xml.endGroup();
                },
                [&] { return values[2] + QStringLiteral("的日交易数据"); });
        });
    } else {
        detailQuery(m_days).forEachInvoiceWithItems(connection, [&](const IssuedInvoice& invoice) {
            counter(++record);
            writeRecord([&] { writeDetailGroup(xml, invoice); }, [&] { return invoiceName(invoice.code, invoice.number); });
            // Answering false stops forEachInvoiceWithItems after a device write failed at a
            // flush, so no further invoices are read.
            return !xml.failed();
        });
    }
    // finish closes the root element and writes what is still buffered; a short write at any point
    // of the export surfaces here as EIO with the device's error text.
    if (!xml.finish())
        throw ExportFailure{EIO, device.errorString()};
}

void TaxExport::writeDetailGroup(TaxXmlWriter& xml, const IssuedInvoice& invoice) const
{
    // Read before startGroup, so a refused amount throws before any element of this group is
    // written.
    const Money amount = filingAmount(invoice);
    xml.startGroup();
    xml.data(QStringLiteral("NSRSBH"), m_taxpayerId);
    xml.data(QStringLiteral("NSRMC"), m_taxpayerName);
    xml.data(QStringLiteral("FPDM"), invoice.code);
    xml.data(QStringLiteral("FPHM"), filingInvoiceNumber(invoice.number));
    xml.data(QStringLiteral("KPRQ"), issueTime(invoice.dateIssue));
    xml.data(QStringLiteral("FKDW"), invoice.payer);
    // Every item line is written, one XM, SL, DJ, JE run per line with no limit; an unreadable
    // number gives an empty value.
    for (const ItemLine& item : invoice.items) {
        xml.data(kItemNames[0], item.name);
        xml.data(kItemNames[1], numberText(item.quantity, 3));
        xml.data(kItemNames[2], numberText(item.price, 3));
        xml.data(kItemNames[3], numberText(item.amount, 3));
    }
    // A void invoice gets one more run of the four names, each with value 0, after its item lines.
    if (isVoid(invoice))
        for (const QString& name : kItemNames)
            xml.data(name, kZero);
    // An unknown state gives nullopt, which writes a KPLX element with no value attribute.
    xml.data(QStringLiteral("KPLX"), invoiceKind(invoice.state));
    xml.data(QStringLiteral("KPHJJE"), amount.text(3));
    xml.endGroup();
}

void TaxExport::writeWorkbook(database::Connection& connection, const QString& path, const RecordCounter& counter) const
{
    workbook::Workbook book;
    if (!book.create(path) || !book.addSheet(taxExportTexts(m_kind).sheetName))
        failWorkbook(book);
    // A number with the sheet's amount format; an empty cell when there is none.
    const auto number = [&book](int row, int col, Money value) {
        // Rounded to three decimals in Money before becoming a real, so the cell holds the rounded
        // amount.
        book.writeNumber(row, col, value.rounded(3).toReal(), kAmount);
    };
    const auto amount = [&number](int row, int col, const QVariant& value) {
        // An unreadable or NULL amount leaves the cell empty rather than writing zero.
        if (const std::optional<Money> stored = Money::fromStored(value))
            number(row, col, *stored);
    };
    // Row 0 holds the headers, so the first record goes to row 1, which is also the position
    // passed to counter.
    int row = 0;
    if (m_kind == TaxExportKind::Daily) {
        for (int col = 0; col < kDailyNames.size(); ++col)
            book.writeText(0, col, kDailyNames[col]);
        forEachDay(connection, m_days, [&](const database::Statement& day) {
            counter(++row);
            book.writeText(row, 0, m_taxpayerId);
            book.writeText(row, 1, m_taxpayerName);
            book.writeText(row, 2, dayDate(day.value(RecordDate)));
            int col = 3;
            for (const DayColumn count : {InvoiceNum, ReturnInvoiceNum, InvalidInvoiceNum}) {
                const QVariant value = day.value(count);
                // Counts stored as integers or reals are written as numbers; anything else, NULL
                // included, as its text.
                if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double)
                    book.writeNumber(row, col, value.toDouble());
                else
                    book.writeText(row, col, value.toString());
                ++col;
            }
            amount(row, 6, day.value(InvoiceAmount));
            amount(row, 7, day.value(ReturnInvoiceAmount));
        });
    } else {
        const QStringList fixedHeads{QStringLiteral("NSRSBH"), QStringLiteral("NSRMC"), QStringLiteral("FPDM"),
                                     QStringLiteral("FPHM"), QStringLiteral("KPRQ"), QStringLiteral("FKDW")};
        for (int col = 0; col < fixedHeads.size(); ++col)
            book.writeText(0, col, fixedHeads[col]);
        // Four runs of the four item names fill columns 6 to 21, leaving 22 and 23 for KPLX and
        // KPHJJE; item lines past the fourth get no columns.
        for (int line = 0; line < kSheetItemLines; ++line)
            for (int i = 0; i < kItemNames.size(); ++i)
                book.writeText(0, 6 + line * 4 + i, kItemNames[i]);
        book.writeText(0, 22, QStringLiteral("KPLX"));
        book.writeText(0, 23, QStringLiteral("KPHJJE"));
        detailQuery(m_days).forEachInvoiceWithItems(connection, [&](const IssuedInvoice& invoice) {
            counter(++row);
            book.writeText(row, 0, m_taxpayerId);
            book.writeText(row, 1, m_taxpayerName);
            book.writeText(row, 2, invoice.code);
            book.writeText(row, 3, invoice.number);
            book.writeText(row, 4, issueTime(invoice.dateIssue));
            book.writeText(row, 5, invoice.payer);
            const bool voided = isVoid(invoice);
            // The zeros of a void invoice take the first item line's place.
            for (int line = voided ? 1 : 0; line < std::min<int>(int(invoice.items.size()), kSheetItemLines); ++line) {
                // Line n starts at column 6 + 4n, so the second item line fills columns 10 to 13.
                const int col = 6 + line * 4;
                book.writeText(row, col, invoice.items[line].name);
                amount(row, col + 1, invoice.items[line].quantity);
                amount(row, col + 2, invoice.items[line].price);
                amount(row, col + 3, invoice.items[line].amount);
            }
            // Zeros go to columns 6 to 9 as text, where the first item line would be; the loop
            // above skipped that line.
            if (voided)
                for (int col = 6; col < 10; ++col)
                    book.writeText(row, col, kZero);
            if (const std::optional<QString> kind = invoiceKind(invoice.state))
                book.writeText(row, 22, *kind);
            // The amount goes through writeRecord with the invoice's name, so a refused amount is
            // reported for this invoice.
            writeRecord([&] { number(row, 23, filingAmount(invoice)); },
                        [&] { return invoiceName(invoice.code, invoice.number); });
            // Answering false stops reading invoices once the workbook has recorded an error.
            return book.errorText().isEmpty();
        });
    }
    if (!book.save())
        failWorkbook(book);
}

} // namespace quillmark
