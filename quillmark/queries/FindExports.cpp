#include "quillmark/queries/FindExports.h"

#include "platform/codepage/Gbk.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/files/SafeWrite.h"
#include "platform/workbook/Workbook.h"
#include "quillmark/common/Money.h"
#include "quillmark/queries/ExportSupport.h"
#include "quillmark/queries/InvoiceQuery.h"
#include "quillmark/queries/QueryFields.h"

#include <QIODevice>
#include <cerrno>

namespace quillmark {
namespace {

const QStringList kSheetHeaders{
    QStringLiteral("序号"), QStringLiteral("开票日期"), QStringLiteral("发票代码"), QStringLiteral("发票号码"),
    QStringLiteral("客户名称"), QStringLiteral("发票状态"), QStringLiteral("发票金额"), QStringLiteral("开票人"),
    QStringLiteral("税额"), QStringLiteral("税率")};
const QString kMoney = QStringLiteral("0.00");
// The branch file goes to the disk in chunks of about this size.
constexpr qsizetype kChunkBytes = 1 << 16;

QString field(const database::Recordset& row, const char* name) { return row.text(QString::fromLatin1(name)); }
QVariant valueOf(const database::Recordset& row, const char* name) { return row.value(QString::fromLatin1(name)); }

// The name of the branch record's first field; the others are named as the sheet's columns after 序号.
const QString kPayeeNumber = QStringLiteral("收款单位编号");

// A field in code page 936. A line break would split the record, so it becomes a blank; bytes that
// still end a line or hold NUL (a stand-in for such an invalid byte, U+F000A) refuse the field.
QByteArray branchField(QString text, const QString& name)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QByteArray bytes = gbk::encode(text);
    if (bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0'))
        throw RefusedValue{name, QStringLiteral("含有换行符或空字符")};
    return bytes;
}

// One line: the fields joined by "~~", then ";" and CR LF.
QByteArray branchLine(const database::Recordset& row)
{
    const QString fields[] = {field(row, "PayeeNO"),
                              gridDate(valueOf(row, "DateIssue")),
                              field(row, "InvoiceCode"),
                              field(row, "InvoiceNo"),
                              field(row, "Payer"),
                              field(row, "InvoiceState"),
                              numberText(valueOf(row, "AmountCharged"), 2),
                              field(row, "Issudby"),
                              numberText(valueOf(row, "SE"), 2),
                              field(row, "sl")};
    QByteArray line;
    for (int i = 0; i < int(std::size(fields)); ++i) {
        if (i > 0)
            line += "~~";
        line += branchField(fields[i], i == 0 ? kPayeeNumber : kSheetHeaders[i]);
    }
    return line + ";\r\n";
}

// The summary row of a total, as the window shows it; a total that is not known (a value beyond
// what can be summed, a sum beyond the range) refuses the export, naming the row.
QString summaryRow(const QString& summary, const MoneyTotal& total)
{
    if (!total.value())
        throw ExportFailure{ERANGE, summary + QStringLiteral("的合计超出可计算的范围")};
    return summary + QStringLiteral("：") + totalText(total);
}

// Runs the walk, turning a refused statement into an export failure.
template <class Visit>
void walk(database::Connection& connection, const InvoiceQuery& query, Visit visit)
{
    try {
        query.forEachRow(connection, visit);
    } catch (const database::Error& error) {
        throw ExportFailure{kSqliteError, error.text()};
    }
}

} // namespace

void writeFindWorkbook(database::Connection& connection, const InvoiceQuery& query, qint64 count, const QString& path,
                       const RecordProgress& progress)
{
    workbook::Workbook book;
    if (!book.create(path) || !book.addSheet(QStringLiteral("发票明细列表")))
        failWorkbook(book);
    for (int col = 0; col < kSheetHeaders.size(); ++col)
        book.writeText(0, col, kSheetHeaders[col]);

    InvoiceTotals totals;
    walk(connection, query, [&](const database::Recordset& row) {
        const QVariant storedAmount = valueOf(row, "AmountCharged");
        const QVariant storedTax = valueOf(row, "SE");
        totals.add(storedAmount, storedTax);
        const qint64 record = totals.count;
        progress(record, count);
        // An amount beyond what can be summed is refused with the totals, below.
        const Money::Reading amount = Money::readStored(storedAmount);
        if (amount.status == NumberRead::NotANumber)
            throw ExportFailure{EINVAL, invoiceName(field(row, "InvoiceCode"), field(row, "InvoiceNo"))
                                            + QStringLiteral("没有可读的金额")};
        const std::optional<Money> rowTax = Money::fromStored(storedTax);
        const int r = int(record);
        book.writeNumber(r, 0, double(record));
        book.writeText(r, 1, gridDate(valueOf(row, "DateIssue")));
        book.writeText(r, 2, field(row, "InvoiceCode"));
        book.writeText(r, 3, field(row, "InvoiceNo"));
        book.writeText(r, 4, field(row, "Payer"));
        book.writeText(r, 5, field(row, "InvoiceState"));
        if (amount.isRead())
            book.writeNumber(r, 6, amount.value.rounded(2).toReal(), kMoney);
        book.writeText(r, 7, field(row, "Issudby"));
        if (rowTax)
            book.writeNumber(r, 8, rowTax->rounded(2).toReal(), kMoney);
        book.writeText(r, 9, field(row, "sl"));
        return book.errorText().isEmpty();
    });
    const QString turnoverRow = summaryRow(QStringLiteral("营业额"), totals.amount);
    const QString taxRow = summaryRow(QStringLiteral("税额"), totals.tax);
    const int summary = int(totals.count) + 1;
    book.writeText(summary, 0, QStringLiteral("总发票数：") + QString::number(totals.count));
    book.writeText(summary + 1, 0, turnoverRow);
    book.writeText(summary + 2, 0, taxRow);
    if (!book.save())
        failWorkbook(book);
}

QString branchFileName(const QDateTime& now)
{
    return QStringLiteral("FDFILE") + now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".FD");
}

void writeBranchFile(database::Connection& connection, const InvoiceQuery& query, qint64 count, const QString& folder,
                     const QString& fileName, const RecordProgress& progress)
{
    files::SafeWrite file(folder, fileName);
    const auto failWrite = [&](const QString& reason) {
        throw ExportFailure{EIO, files::joinedPath(folder, fileName) + QStringLiteral("：") + reason};
    };
    if (!file.isOpen())
        failWrite(file.errorString());
    QByteArray chunk;
    const auto writeChunk = [&] {
        // A failed write leaves its reason with the device, not with the safe write.
        if (file.device()->write(chunk) != chunk.size())
            failWrite(QStringLiteral("写入失败：") + file.device()->errorString());
        chunk.clear();
    };
    qint64 record = 0;
    walk(connection, query, [&](const database::Recordset& row) {
        progress(++record, count);
        writeRecord([&] { chunk += branchLine(row); },
                    [&] { return invoiceName(field(row, "InvoiceCode"), field(row, "InvoiceNo")); });
        if (chunk.size() >= kChunkBytes)
            writeChunk();
        return true;
    });
    writeChunk();
    if (!file.commit())
        failWrite(file.errorString());
}

} // namespace quillmark
