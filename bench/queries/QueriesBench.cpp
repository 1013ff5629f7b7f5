// The detail query and the exports, each beside its floor in the same run:
// - the query's totals and first page over results of 10,000 to 1,000,000 invoices, against the
//   same statements stepped straight through SQLCipher, with the resident memory after each, and
//   the database's own aggregate over the same rows; the totals statement's plan;
// - the daily and detail XML filings of 100,000 rows (two item lines per invoice), against a raw
//   SQLCipher read of the same rows written through the same XML writer;
// - the workbook layer writing 100,000 rows x 24 columns, and the detail workbook of 65,534
//   invoices, against libxlsxwriter's own constant-memory writing of the same cells (after the
//   same raw read, for the export).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/QtBenchMain.h"
#include "platform/database/Connection.h"
#include "platform/database/RowStore.h"
#include "platform/services/MessageService.h"
#include "platform/workbook/Workbook.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/queries/InvoiceQuery.h"
#include "quillmark/queries/QueryFields.h"
#include "quillmark/queries/TaxExports.h"
#include "quillmark/queries/TaxXmlWriter.h"
#include "quillmark/queries/frmFind.h"
#include "tools/setup/DatabaseSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace {

// Key both databases are made and opened with.
const QString kPassword = QStringLiteral("BENCHK");
constexpr int kPageRows = quillmark::frmFind::kPageRows;

// One temporary folder for every database and output file, removed when the program exits.
QTemporaryDir& workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Exits the process on any failure, since a benchmark without its data measures nothing.
database::Connection& makeDatabase(database::Connection& connection, const QString& name,
                                   const QStringList& fillStatements)
{
    const QString path = workFolder().filePath(name);
    QString error;
    if (!quillmark::setup::makeDatabase(path, kPassword, QString(), &error)) {
        std::cerr << error.toStdString() << "\n";
        std::exit(1);
    }
    connection.open(path, kPassword.toUtf8());
    // One transaction around all fill statements, so each bulk insert commits once rather than per
    // row.
    connection.execute(QStringLiteral("BEGIN"));
    for (const QString& sql : fillStatements)
        if (connection.execute(sql) == 0) {
            std::cerr << "no rows made by: " << sql.toStdString() << "\n";
            std::exit(1);
        }
    connection.execute(QStringLiteral("COMMIT"));
    return connection;
}

// 1,000,000 invoices, 1,000 a day from 2020-01-01, every twentieth void and every twentieth returned.
database::Connection& queryDatabase()
{
    static database::Connection connection;
    // Row i goes on day i / 1000, i % 1000 minutes past midnight: i = 1234 lands on day 1 at
    // minute 234. 1,000 minutes fit in a day, so each day holds exactly 1,000 invoices. The amount
    // is 100 + (i % 1000) / 100, so i = 1234 charges 102.34.
    if (!connection.isOpen())
        makeDatabase(connection, QStringLiteral("query.mdb"), {QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
            "INSERT INTO Invoice (DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged, Issudby, SE, "
            "sl, PayeeNO) SELECT strftime('%Y-%m-%dT%H:%M:%S', '2020-01-01', '+' || (i / 1000) || ' days', "
            "'+' || ((i % 1000) * 60) || ' seconds'), '144001900111', printf('%08d', i + 1), "
            "CASE i % 20 WHEN 0 THEN '废票' WHEN 1 THEN '退票' ELSE '正常' END, '某某客户' || (i % 97), "
            "100 + (i % 1000) / 100.0, '张三', 13 + (i % 100) / 100.0, '13%', 'P1' FROM n")});
    return connection;
}

// 100,000 invoices with two item lines each: 1,000 a day, except that day 65 holds 534, so days
// 0 to 65 hold exactly 65,534. 100,000 daily rows from 1800-01-01.
database::Connection& exportDatabase()
{
    // Static like queryDatabase, filled on the first call only.
    static database::Connection connection;
    // Index i below 65,534 goes on day i / 1000, later ones on day 66 + (i − 65,534) / 1000: i =
    // 65,533 is the last of day 65, which holds 534, and i = 99,999 falls on day 100. The payer
    // carries an ampersand, which XML output must escape. Items come from a cross join with k = 1
    // and 2, inserted in invoice then k order so rowid keeps line order; line k has quantity k and
    // amount 12.5 × k.
    if (!connection.isOpen())
        makeDatabase(connection, QStringLiteral("export.mdb"), {
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                "INSERT INTO Invoice (DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged, Issudby, "
                "SE, sl, PayeeNO) SELECT strftime('%Y-%m-%dT%H:%M:%S', '2020-01-01', '+' || "
                "(CASE WHEN i < 65534 THEN i / 1000 ELSE 66 + (i - 65534) / 1000 END) || ' days', "
                "'+' || ((i % 1000) * 60) || ' seconds'), '144001900111', printf('%08d', i + 1), "
                "CASE i % 20 WHEN 0 THEN '废票' WHEN 1 THEN '退票' ELSE '正常' END, '某某客户&' || (i % 97), "
                "100 + (i % 1000) / 100.0, '张三', 13, '13%', 'P1' FROM n"),
            QStringLiteral("INSERT INTO GeneralSales1_1 (InvoiceCode, InvoiceNo, PLUName, Quanlity1, Price1, Amountcharge1) "
                           "SELECT InvoiceCode, InvoiceNo, '服务费' || k, k, 12.5, 12.5 * k FROM Invoice, "
                           "(SELECT 1 AS k UNION ALL SELECT 2) ORDER BY Invoice.ID, k"),
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                "INSERT INTO DailyReport (RecordDate, InvoiceNum, ReturnInvoiceNum, InvalidInvoiceNum, InvoiceAmount, "
                "ReturnInvoiceAmount) SELECT date('1800-01-01', '+' || i || ' days'), 900 + i % 100, i % 7, i % 5, "
                "12345.5 + i, 100.25 FROM n")});
    return connection;
}

// Scales the second field of /proc/self/statm, the resident pages, by the page size: 25,600 pages
// of 4,096 bytes give 100 MB. Gives 0 if the file can't be read or parsed.
double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One statement stepped straight through SQLCipher.
class Raw
{
public:
    Raw(sqlite3* db, const char* sql)
    {
        // A statement that fails to prepare stops the run with SQLite's message.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            std::cerr << sqlite3_errmsg(db) << "\n";
            std::exit(1);
        }
    }
    ~Raw() { sqlite3_finalize(m_stmt); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary QByteArray may be passed;
    // returns itself so binds chain.
    Raw& text(int index, const QByteArray& value)
    {
        sqlite3_bind_text(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Raw& integer(int index, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, index, value);
        return *this;
    }
    // Binds values already in the form the database stores them (see database::storedForm).
    Raw& bind(const QVariantList& stored)
    {
        // Parameter indexes are 1-based, so entry i binds to i + 1; any type but LongLong, Double
        // and QString binds NULL.
        for (int i = 0; i < int(stored.size()); ++i) {
            const QVariant& value = stored[i];
            if (value.typeId() == QMetaType::LongLong)
                integer(i + 1, value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                sqlite3_bind_double(m_stmt, i + 1, value.toDouble());
            else if (value.typeId() == QMetaType::QString)
                text(i + 1, value.toString().toUtf8());
            else
                sqlite3_bind_null(m_stmt, i + 1);
        }
        return *this;
    }
    // True only while a row is available; done and error both end a loop.
    bool step() { return sqlite3_step(m_stmt) == SQLITE_ROW; }
    // sqlite3_reset keeps the bindings, so a reset statement can be stepped again after rebinding
    // only what changes.
    void reset() { sqlite3_reset(m_stmt); }
    QString column(int col) const
    {
        // A NULL column gives an empty string.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col)),
                                 sqlite3_column_bytes(m_stmt, col));
    }
    double number(int col) const { return sqlite3_column_double(m_stmt, col); }
    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Three decimals: 12.5 becomes "12.500".
QString fixed3(double value) { return QString::number(value, 'f', 3); }

// Start and end of day N, so BETWEEN covers whole days inclusively.
QDateTime dayStart(int day) { return QDateTime(QDate(2020, 1, 1).addDays(day), QTime(0, 0, 0)); }
QDateTime dayEnd(int day) { return QDateTime(QDate(2020, 1, 1).addDays(day), QTime(23, 59, 59)); }
// ISO text with a T, the shape DateIssue is stored in, so text comparison in SQL orders as time
// does.
QByteArray isoText(const QDateTime& moment) { return moment.toString(Qt::ISODate).toUtf8(); }

// ----- the query -----

// The invoices issued on the first given number of days.
quillmark::InvoiceQuery queryOfDays(int days)
{
    // days = 10 spans day 0 through day 9, 10,000 invoices of queryDatabase; days must be at least
    // 1.
    quillmark::InvoiceCriteria criteria;
    criteria.issued = {dayStart(0), dayEnd(days - 1)};
    return quillmark::InvoiceQuery(criteria);
}

void QueryTotalsAndFirstPage(benchmark::State& state)
{
    database::Connection& connection = queryDatabase();
    // Arguments 10, 100 and 1000 days select 10,000, 100,000 and 1,000,000 invoices.
    const quillmark::InvoiceQuery query = queryOfDays(int(state.range(0)));
    qint64 count = 0;
    for (auto _ : state) {
        count = query.totals(connection).count;
        database::Recordset page;
        query.readPage(connection, page, std::nullopt, kPageRows);
        // Each row's InvoiceNo is read so the page is actually walked.
        for (page.moveFirst(); !page.eof(); page.moveNext())
            benchmark::DoNotOptimize(page.text(QStringLiteral("InvoiceNo")));
    }
    // Count from the last iteration; resident memory is taken after every iteration has run.
    state.counters["invoices"] = double(count);
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(QueryTotalsAndFirstPage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void RawTotalsAndFirstPage(benchmark::State& state)
{
    sqlite3* db = queryDatabase().handle();
    const QByteArray first = isoText(dayStart(0));
    const QByteArray last = isoText(dayEnd(int(state.range(0)) - 1));
    // The totals statement is the one the query steps through, taken from it, with its values as it
    // binds them; the floor takes each amount and tax as a double and adds nothing.
    QVariantList totalsValues;
    // The SQL and its values come from the query itself, so floor and query run the same totals
    // statement.
    Raw totals(db, queryOfDays(int(state.range(0))).totalsSql(totalsValues).toUtf8().constData());
    for (QVariant& value : totalsValues)
        value = database::storedForm(value);
    // Same filter and order as the query's page, limited to kPageRows, with all 11 columns read as
    // text.
    Raw page(db, "SELECT ID, DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged, Issudby, SE, sl, "
                 "PayeeNO FROM Invoice WHERE ID > 0 AND DateIssue IS NOT NULL AND DateIssue BETWEEN ? AND ? "
                 "ORDER BY DateIssue, InvoiceNo, ID LIMIT ?");
    for (auto _ : state) {
        totals.bind(totalsValues);
        while (totals.step()) {
            benchmark::DoNotOptimize(totals.number(0));
            benchmark::DoNotOptimize(totals.number(1));
        }
        totals.reset();
        page.text(1, first).text(2, last).integer(3, kPageRows);
        while (page.step())
            for (int col = 0; col < 11; ++col)
                benchmark::DoNotOptimize(page.column(col));
        page.reset();
    }
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(RawTotalsAndFirstPage)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The database's own aggregate over the same rows (sums in floating point), for scale.
void RawSqlSums(benchmark::State& state)
{
    sqlite3* db = queryDatabase().handle();
    Raw sums(db, "SELECT count(*), sum(AmountCharged), sum(SE) FROM Invoice WHERE ID > 0 AND DateIssue IS NOT NULL "
                 "AND DateIssue BETWEEN ? AND ?");
    const QByteArray first = isoText(dayStart(0));
    const QByteArray last = isoText(dayEnd(int(state.range(0)) - 1));
    for (auto _ : state) {
        sums.text(1, first).text(2, last);
        // One row comes back, so one step per iteration is enough.
        sums.step();
        benchmark::DoNotOptimize(sums.number(1));
        sums.reset();
    }
}
BENCHMARK(RawSqlSums)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The plan of the totals statement at 1,000,000 invoices, printed once: an index search, no sort.
void TotalsPlan(benchmark::State& state)
{
    QVariantList values;
    // At 1,000 days the totals statement spans all 1,000,000 invoices.
    const QString sql = queryOfDays(1000).totalsSql(values);
    Raw plan(queryDatabase().handle(), (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8().constData());
    for (QVariant& value : values)
        value = database::storedForm(value);
    plan.bind(values);
    QStringList details;
    // Column 3 of each EXPLAIN QUERY PLAN row is its detail text.
    while (plan.step())
        details << plan.column(3);
    plan.reset();
    // The plan is gathered once, outside the loop; the single iteration only carries it into the
    // label.
    for (auto _ : state)
        benchmark::DoNotOptimize(details);
    state.SetLabel(details.join(QStringLiteral(" | ")).toStdString());
}
BENCHMARK(TotalsPlan)->Iterations(1);

// Answers every message box at once, so a message never blocks a run; counts them.
class CountedMessages final : public services::MessageService
{
public:
    // Every call is counted and answered Ok without showing anything.
    services::MessageAnswer show(QWidget*, const QString&, const QString&, services::MessageIcon,
                                 services::MessageButtons) override
    {
        ++shown;
        return services::MessageAnswer::Ok;
    }
    int shown = 0;
};

// 查询 pressed in the window: the statements plus the grid's first page.
void FindWindowQuery(benchmark::State& state)
{
    CountedMessages messages;
    // Installed before the window is made, so messages from its construction are answered and
    // counted too.
    services::MessageService::install(&messages);
    // The shared pointer holds the static connection only for this run and is released before
    // returning, so it never deletes an object it does not own.
    quillmark::SharedConnection.reset(&queryDatabase()); // borrowed; released below
    quillmark::frmFind window;
    window.findChild<QCheckBox*>(QStringLiteral("chkItem_0"))->setChecked(true);
    window.findChild<QDateTimeEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(2020, 1, 1));
    // The end date is day range(0) − 1, the same span as queryOfDays.
    window.findChild<QDateTimeEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(2020, 1, 1).addDays(state.range(0) - 1));
    auto* find = window.findChild<QPushButton*>(QStringLiteral("CmdFind"));
    // Each iteration clicks the button, running the window's whole query path.
    for (auto _ : state)
        find->click();
    state.counters["rss_MB"] = residentMegabytes();
    state.counters["messages"] = messages.shown;
    (void)quillmark::SharedConnection.release();
    // messages is local, so the service is removed before it goes away.
    services::MessageService::install(nullptr);
}
BENCHMARK(FindWindowQuery)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// ----- XML filings -----

const quillmark::DayRange kAllDays{QDate(1800, 1, 1), QDate(2100, 1, 1)};
// Ends on day 100, the day of the last export invoice (index 99,999).
const quillmark::DayRange kAllInvoiceDays{QDate(2020, 1, 1), QDate(2020, 1, 1).addDays(100)};
// Days 0 to 65: exactly 65,534 invoices, so with a header row the sheet has 65,535 rows.
const quillmark::DayRange kSheetInvoiceDays{QDate(2020, 1, 1), QDate(2020, 1, 1).addDays(65)};

void DailyXml(benchmark::State& state)
{
    // The daily rows span 100,000 consecutive days, all inside kAllDays.
    const quillmark::TaxExport exporting(quillmark::TaxExportKind::Daily, kAllDays, "440100123456789", "某某商贸有限公司");
    exportDatabase(); // made before the timing starts
    for (auto _ : state) {
        QFile file(workFolder().filePath(QStringLiteral("daily.xml")));
        // Opening WriteOnly truncates the previous iteration's file.
        file.open(QIODevice::WriteOnly);
        // The progress callback is ignored.
        exporting.writeXml(exportDatabase(), file, [](qint64) {});
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(DailyXml)->Unit(benchmark::kMillisecond);

void RawDailyXml(benchmark::State& state)
{
    sqlite3* db = exportDatabase().handle();
    // The upper bound is the day after the range's last day, and RecordDate holds dates only, so
    // the last day is included.
    Raw rows(db, "SELECT RecordDate, InvoiceNum, ReturnInvoiceNum, InvalidInvoiceNum, InvoiceAmount, ReturnInvoiceAmount "
                 "FROM DailyReport WHERE RecordDate >= ? AND RecordDate < ? ORDER BY RecordDate");
    const QStringList names{"NSRSBH", "NSRMC", "RQ", "DRZCFPS", "DRTPS", "DRFPS", "ZCPFLJE", "TPFLJE"};
    for (auto _ : state) {
        QFile file(workFolder().filePath(QStringLiteral("daily-raw.xml")));
        file.open(QIODevice::WriteOnly);
        quillmark::TaxXmlWriter xml(file, QStringLiteral("FPRHZXX"), QStringLiteral("发票日汇总信息"));
        rows.text(1, "1800-01-01").text(2, "2100-01-02");
        while (rows.step()) {
            xml.startGroup();
            xml.data(names[0], QStringLiteral("440100123456789"));
            xml.data(names[1], QStringLiteral("某某商贸有限公司"));
            // Columns 0 to 3, the date and three counts, go as text; the two amounts follow with
            // three decimals.
            for (int col = 0; col < 4; ++col)
                xml.data(names[2 + col], rows.column(col));
            xml.data(names[6], fixed3(rows.number(4)));
            xml.data(names[7], fixed3(rows.number(5)));
            xml.endGroup();
        }
        rows.reset();
        xml.finish();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(RawDailyXml)->Unit(benchmark::kMillisecond);

void DetailXml(benchmark::State& state)
{
    const quillmark::TaxExport exporting(quillmark::TaxExportKind::Detail, kAllInvoiceDays, "440100123456789",
                                         "某某商贸有限公司");
    exportDatabase(); // made before the timing starts
    for (auto _ : state) {
        QFile file(workFolder().filePath(QStringLiteral("detail.xml")));
        file.open(QIODevice::WriteOnly);
        exporting.writeXml(exportDatabase(), file, [](qint64) {});
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(DetailXml)->Unit(benchmark::kMillisecond);

// The invoices of the range in order, and the item statement prepared once.
struct RawDetail
{
    explicit RawDetail(sqlite3* db)
        : invoices(db, "SELECT ID, DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged FROM Invoice "
                       "WHERE ID > 0 AND DateIssue IS NOT NULL AND DateIssue BETWEEN ? AND ? ORDER BY DateIssue, InvoiceNo, ID")
        , items(db, "SELECT PLUName, Quanlity1, Price1, Amountcharge1 FROM GeneralSales1_1 WHERE InvoiceCode = ? AND "
                    "InvoiceNo = ? ORDER BY rowid")
    {
    }
    void start(const quillmark::DayRange& days)
    {
        // Whole-day bounds as the query uses: the first day from midnight, the last day up to
        // 23:59:59.
        invoices.text(1, isoText(QDateTime(days.first, QTime(0, 0)))).text(2, isoText(QDateTime(days.last, QTime(23, 59, 59))));
    }
    Raw invoices;
    Raw items;
};

void RawDetailXml(benchmark::State& state)
{
    RawDetail raw(exportDatabase().handle());
    for (auto _ : state) {
        QFile file(workFolder().filePath(QStringLiteral("detail-raw.xml")));
        file.open(QIODevice::WriteOnly);
        quillmark::TaxXmlWriter xml(file, QStringLiteral("FPMXXX"), QStringLiteral("发票明细信息"));
        raw.start(kAllInvoiceDays);
        while (raw.invoices.step()) {
            xml.startGroup();
            xml.data(QStringLiteral("NSRSBH"), QStringLiteral("440100123456789"));
            xml.data(QStringLiteral("NSRMC"), QStringLiteral("某某商贸有限公司"));
            xml.data(QStringLiteral("FPDM"), raw.invoices.column(2));
            xml.data(QStringLiteral("FPHM"), raw.invoices.column(3));
            // DateIssue is stored with a T between date and time; the filing writes a space there.
            xml.data(QStringLiteral("KPRQ"), raw.invoices.column(1).replace(QLatin1Char('T'), QLatin1Char(' ')));
            xml.data(QStringLiteral("FKDW"), raw.invoices.column(5));
            // Items are looked up by the invoice's code and number, rebound for each invoice.
            raw.items.text(1, raw.invoices.column(2).toUtf8()).text(2, raw.invoices.column(3).toUtf8());
            while (raw.items.step()) {
                xml.data(QStringLiteral("XM"), raw.items.column(0));
                xml.data(QStringLiteral("SL"), fixed3(raw.items.number(1)));
                xml.data(QStringLiteral("DJ"), fixed3(raw.items.number(2)));
                xml.data(QStringLiteral("JE"), fixed3(raw.items.number(3)));
            }
            // Reset so the item statement can be bound and stepped again for the next invoice.
            raw.items.reset();
            xml.data(QStringLiteral("KPLX"), QStringLiteral("0"));
            xml.data(QStringLiteral("KPHJJE"), fixed3(raw.invoices.number(6)));
            xml.endGroup();
        }
        raw.invoices.reset();
        xml.finish();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(RawDetailXml)->Unit(benchmark::kMillisecond);

// ----- workbooks -----

constexpr int kSheetRows = 100000;
constexpr int kSheetCols = 24;

void WorkbookCells(benchmark::State& state)
{
    const QString path = workFolder().filePath(QStringLiteral("cells.xlsx"));
    for (auto _ : state) {
        workbook::Workbook book;
        book.create(path);
        book.addSheet(QStringLiteral("发票明细列表"));
        // 100,000 × 24 = 2,400,000 cells; even columns hold text, odd ones row + col × 0.125, so
        // row 2, column 3 gets 2.375.
        for (int row = 0; row < kSheetRows; ++row)
            for (int col = 0; col < kSheetCols; ++col) {
                if (col % 2 == 0)
                    book.writeText(row, col, QStringLiteral("服务费%1").arg(col));
                else
                    book.writeNumber(row, col, row + col * 0.125, QStringLiteral("0.000"));
            }
        book.save();
    }
    state.SetItemsProcessed(state.iterations() * kSheetRows * kSheetCols);
}
BENCHMARK(WorkbookCells)->Unit(benchmark::kMillisecond);

void RawXlsxwriterCells(benchmark::State& state)
{
    const QByteArray path = QFile::encodeName(workFolder().filePath(QStringLiteral("cells-raw.xlsx")));
    for (auto _ : state) {
        lxw_workbook_options options{};
        // Constant-memory mode flushes each row as it goes and needs rows written in ascending
        // order, as the loops write them.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "发票明细列表");
        // One number format shared by every numeric cell.
        lxw_format* amount = workbook_add_format(book);
        format_set_num_format(amount, "0.000");
        for (int row = 0; row < kSheetRows; ++row)
            for (int col = 0; col < kSheetCols; ++col) {
                if (col % 2 == 0)
                    worksheet_write_string(sheet, row, col, QStringLiteral("服务费%1").arg(col).toUtf8().constData(), nullptr);
                else
                    worksheet_write_number(sheet, row, col, row + col * 0.125, amount);
            }
        workbook_close(book);
    }
    state.SetItemsProcessed(state.iterations() * kSheetRows * kSheetCols);
}
BENCHMARK(RawXlsxwriterCells)->Unit(benchmark::kMillisecond);

void DetailWorkbook(benchmark::State& state)
{
    const quillmark::TaxExport exporting(quillmark::TaxExportKind::Detail, kSheetInvoiceDays, "440100123456789",
                                         "某某商贸有限公司");
    qint64 rows = 0;
    exportDatabase(); // made before the timing starts
    for (auto _ : state)
        exporting.writeWorkbook(exportDatabase(), workFolder().filePath(QStringLiteral("detail.XLS")),
                                [&rows](qint64 record) { rows = record; });
    state.counters["invoices"] = double(rows);
}
BENCHMARK(DetailWorkbook)->Unit(benchmark::kMillisecond);

void RawDetailWorkbook(benchmark::State& state)
{
    RawDetail raw(exportDatabase().handle());
    const QByteArray path = QFile::encodeName(workFolder().filePath(QStringLiteral("detail-raw.xlsx")));
    const auto text = [](lxw_worksheet* sheet, int row, int col, const QString& value) {
        worksheet_write_string(sheet, row, col, value.toUtf8().constData(), nullptr);
    };
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "发票明细列表");
        lxw_format* amount = workbook_add_format(book);
        format_set_num_format(amount, "0.000");
        // 24 headings: six invoice fields, four groups of item name, quantity, price and amount,
        // then the two closing fields.
        const char* heads[] = {"NSRSBH", "NSRMC", "FPDM", "FPHM", "KPRQ", "FKDW", "XM", "SL", "DJ", "JE", "XM", "SL",
                               "DJ", "JE", "XM", "SL", "DJ", "JE", "XM", "SL", "DJ", "JE", "KPLX", "KPHJJE"};
        for (int col = 0; col < 24; ++col)
            worksheet_write_string(sheet, 0, col, heads[col], nullptr);
        raw.start(kSheetInvoiceDays);
        // Row 0 is the header, so the first invoice goes on row 1.
        int row = 0;
        while (raw.invoices.step()) {
            ++row;
            text(sheet, row, 0, QStringLiteral("440100123456789"));
            text(sheet, row, 1, QStringLiteral("某某商贸有限公司"));
            text(sheet, row, 2, raw.invoices.column(2));
            text(sheet, row, 3, raw.invoices.column(3));
            text(sheet, row, 4, raw.invoices.column(1).replace(QLatin1Char('T'), QLatin1Char(' ')));
            text(sheet, row, 5, raw.invoices.column(5));
            raw.items.text(1, raw.invoices.column(2).toUtf8()).text(2, raw.invoices.column(3).toUtf8());
            // Item lines fill columns 6, 10, 14 and 18, at most four per invoice; with two lines
            // each, columns 6 to 13 are filled.
            for (int col = 6; raw.items.step() && col < 22; col += 4) {
                text(sheet, row, col, raw.items.column(0));
                for (int i = 1; i <= 3; ++i)
                    worksheet_write_number(sheet, row, col + i, raw.items.number(i), amount);
            }
            raw.items.reset();
            text(sheet, row, 22, QStringLiteral("0"));
            worksheet_write_number(sheet, row, 23, raw.invoices.number(6), amount);
        }
        raw.invoices.reset();
        workbook_close(book);
        // The last invoice's row number, 65,534 for kSheetInvoiceDays.
        state.counters["invoices"] = double(row);
    }
}
BENCHMARK(RawDetailWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench_support::runQtBenchmarks(argc, argv); }
