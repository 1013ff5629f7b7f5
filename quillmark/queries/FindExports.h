#pragma once
// The two files the invoice detail query exports its result to: the workbook "发票明细列表" and
// the branch file (one GBK line per invoice). Both walk the result in its order; both throw
// ExportFailure when a step fails, leaving any earlier file at the target untouched.
#include <QDateTime>
#include <QString>
#include <functional>

namespace database {
class Connection;
}

namespace quillmark {

class InvoiceQuery;

// Called before each record is written with the record's position (from 1) and the total.
using RecordProgress = std::function<void(qint64 record, qint64 total)>;

// Writes the result into a workbook at path: header row, one row per invoice, three summary rows
// (the count, and the totals as the query window shows them). A record without an amount fails the
// export, and so does a total that cannot be computed, naming its summary row.
void writeFindWorkbook(database::Connection& connection, const InvoiceQuery& query, qint64 count, const QString& path,
                       const RecordProgress& progress);

// "FDFILE" + the time as yyyyMMddHHmmss + ".FD".
QString branchFileName(const QDateTime& now);

// Writes the branch file into folder under fileName through files::SafeWrite. A field whose code
// page 936 bytes still end a line or hold NUL refuses the export, naming the invoice and the field.
void writeBranchFile(database::Connection& connection, const InvoiceQuery& query, qint64 count, const QString& folder,
                     const QString& fileName, const RecordProgress& progress);

} // namespace quillmark
