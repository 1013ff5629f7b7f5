#pragma once
// The tax office's two filings over a range of days: the daily summary (table DailyReport) and the
// invoice detail (table Invoice with its item lines in GeneralSales1_1), each as an XML file or a
// workbook. The texts of each kind, its count, and its writers live here; the window runs them.
// Writers throw ExportFailure (or database::Error) and never leave a partial file at the target.
#include <QDate>
#include <QString>
#include <functional>

class QIODevice;
namespace database {
class Connection;
}

namespace quillmark {

struct IssuedInvoice;
class TaxXmlWriter;

enum class TaxExportKind { Daily, Detail };

struct TaxExportTexts
{
    QString objectName;   // the window's name
    QString caption;
    QString frameCaption;
    QString querying;     // status while the query runs
    QString noRowsXml;
    QString noRowsExcel;
    QString xmlId;
    QString xmlComment;
    QString filePrefix;
    QString sheetName;
};

const TaxExportTexts& taxExportTexts(TaxExportKind kind);

// The days from first through last, both included.
struct DayRange
{
    QDate first;
    QDate last;
};

// Called before each record is written with its position from 1.
using RecordCounter = std::function<void(qint64 record)>;

class TaxExport
{
public:
    TaxExport(TaxExportKind kind, DayRange days, QString taxpayerId, QString taxpayerName);

    // prefix + trimmed taxpayer id + "_" + yyyyMMdd twice + suffix (".xml" or ".XLS").
    QString fileName(const QString& suffix) const;

    qint64 count(database::Connection& connection) const;
    void writeXml(database::Connection& connection, QIODevice& device, const RecordCounter& counter) const;
    void writeWorkbook(database::Connection& connection, const QString& path, const RecordCounter& counter) const;

private:
    void writeDetailGroup(TaxXmlWriter& xml, const IssuedInvoice& invoice) const;

    TaxExportKind m_kind;
    DayRange m_days;
    QString m_taxpayerId;
    QString m_taxpayerName;
};

// The invoice number as the detail filing writes it: digits as a number of at least eight digits
// with leading zeros; other text as it is, trimmed.
QString filingInvoiceNumber(const QString& stored);

} // namespace quillmark
