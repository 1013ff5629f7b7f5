// A static record set over 100,000 rows of table Invoice: opening it (every row read into memory)
// and showing one page of 18 rows of it.
#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/database/Transaction.h"
#include "tools/setup/DatabaseSetup.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

namespace {

// The number of Invoice rows inserted and the items counted per open.
constexpr int kRows = 100000;
// The same password makes the database and opens the connection on it.
const QString kPassword = QStringLiteral("BENCHK");
// Ordering by ID fixes which rows fall on each page.
const QString kAllInvoices = QStringLiteral("SELECT * FROM Invoice ORDER BY ID");

void addVerificationRecords(database::Connection& connection)
{
    // All 100,000 inserts share one transaction and are written by the single commit.
    database::Transaction transaction(connection);
    const QString sql = QStringLiteral(
        "INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, "
        "JBR, WJM, SYYF, ZT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kRows; ++i) {
        // Each row covers 25 numbers: i = 0 gives 00000001 to 00000025, and i = 1 gives 00000026
        // to 00000050.
        const QString first = QStringLiteral("%1").arg(i * 25 + 1, 8, 10, QLatin1Char('0'));
        const QString last = QStringLiteral("%1").arg(i * 25 + 25, 8, 10, QLatin1Char('0'));
        connection.execute(sql, {QStringLiteral("普通发票"), QStringLiteral("10正常填开"),
                                 QStringLiteral("144001900111"), 1, 25, first, last,
                                 QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"), 1234.5, 12.34,
                                 QStringLiteral("某某商贸有限公司"), QStringLiteral("440100123456789"),
                                 QStringLiteral("张三"), QStringLiteral("20260201093000"),
                                 QStringLiteral("202601"), QStringLiteral("1")});
    }
    transaction.commit();
}

// The database is made once, in a temporary folder that lives as long as the program.
database::Connection& benchConnection()
{
    // dir is built before connection, so static destruction closes the connection before the
    // folder is removed.
    static QTemporaryDir dir;
    static database::Connection connection;
    // Only the first call makes, opens and fills the database; later calls return the open
    // connection.
    if (!connection.isOpen()) {
        const QString path = dir.filePath(QStringLiteral("Invoice.mdb"));
        QString error;
        if (!quillmark::setup::makeDatabase(path, kPassword, QString(), &error)) {
            std::cerr << error.toStdString() << "\n";
            std::exit(1);
        }
        connection.open(path, kPassword.toUtf8());
        addVerificationRecords(connection);
    }
    return connection;
}

void OpenInvoiceRecordset(benchmark::State& state)
{
    database::Connection& connection = benchConnection();
    for (auto _ : state) {
        // A fresh record set each iteration, so every open reads all rows again.
        database::Recordset rs;
        rs.open(connection, kAllInvoices);
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(OpenInvoiceRecordset)->Unit(benchmark::kMillisecond);

void ReadLastPageOfOpenRecordset(benchmark::State& state)
{
    database::Recordset rs;
    // Opened once outside the timing; only moving to the page and reading it are timed.
    rs.open(benchConnection(), kAllInvoices);
    rs.setPageSize(18);
    for (auto _ : state) {
        // With 18 rows a page, 100,000 rows make 5,555 full pages with 10 rows left over. The eof
        // test stops the read on a short last page.
        rs.setAbsolutePage(rs.pageCount());
        for (int n = 0; n < 18 && !rs.eof(); ++n, rs.moveNext())
            benchmark::DoNotOptimize(rs.text(QStringLiteral("fpqh")));
    }
}
BENCHMARK(ReadLastPageOfOpenRecordset);

} // namespace

int main(int argc, char** argv)
{
    // The application object exists before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
