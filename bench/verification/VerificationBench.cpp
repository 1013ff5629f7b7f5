// The verification entry window over a file of 10,000 records, against a raw SQLCipher read of the
// same rows:
//   RawRead       prepare and step the window's query, reading every column's text;
//   ChooseFile    click the file: the record list and both totals filled;
//   SelectAll     click 全选 over the 10,000 rows (checking and unchecking alternate);
//   DeleteHalf    5,000 checked rows deleted after the question (one transaction) and the list reloaded;
//   RawDeleteHalf the same rows deleted by SQL alone, one statement per row in one transaction.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "bench/support/QtBenchMain.h"
#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"
#include "platform/database/Transaction.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/verification/Frmfpxxlr.h"
#include "tools/setup/DatabaseSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <sqlite3.h>

namespace {

const QString kFile = QStringLiteral("20140301080000");
constexpr int kRecords = 10000;

// Every question is answered Yes and no message waits.
class YesMessages final : public services::MessageService
{
public:
    services::MessageAnswer show(QWidget*, const QString&, const QString&, services::MessageIcon,
                                 services::MessageButtons buttons) override
    {
        return buttons == services::MessageButtons::YesNo ? services::MessageAnswer::Yes : services::MessageAnswer::Ok;
    }
};

QTemporaryDir& programFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString databasePath() { return programFolder().filePath(quillmark::kDatabaseFileName); }

void fillFile(database::Connection& connection)
{
    database::Transaction transaction(connection);
    connection.execute(QStringLiteral("DELETE FROM Invoice"));
    for (int i = 0; i < kRecords; ++i)
        connection.execute(
            QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, "
                           "JBR, WJM, SYYF) VALUES ('普通发票', '10正常填开', '144001100111', 1, 25, ?, ?, '2014-03-01', "
                           "'2014-03-05', ?, 1.5, '某某商贸有限公司', '440100123456789', '王五', ?, '201403')"),
            {QStringLiteral("%1").arg(i * 25 + 1, 8, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(i * 25 + 25, 8, 10, QLatin1Char('0')), 100.25 + i, kFile});
    transaction.commit();
}

void makeProgramFolder()
{
    QString error;
    if (!programFolder().isValid() || !quillmark::setup::installDatabase(programFolder().path(), QString(), &error)) {
        std::cerr << "cannot make the database: " << error.toStdString() << "\n";
        std::exit(1);
    }
    quillmark::setProgramFolder(programFolder().path());
    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    quillmark::DbPassword = quillmark::readDbPassword(programFolder().path());
    quillmark::OpenDbConnection(databasePath());
    database::Connection& connection = *quillmark::SharedConnection;
    connection.execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01')"));
    connection.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001100111')"));
    connection.execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES (?)"), {kFile});
    fillFile(connection);
}

quillmark::Frmfpxxlr* entryWindow()
{
    auto* window = quillmark::openWindow<quillmark::Frmfpxxlr>();
    if (!window->isVisible()) {
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            std::cerr << "the window was not shown\n";
    }
    return window;
}

void chooseFile(quillmark::Frmfpxxlr* window)
{
    auto* files = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->topLevelItem(0)).center());
}

void RawRead(benchmark::State& state)
{
    sqlite3* db = quillmark::SharedConnection->handle();
    const QByteArray file = kFile.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "select ID, FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE from Invoice "
                           "where WJM = ? order by ID",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, file.constData(), int(file.size()), SQLITE_STATIC);
        std::size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            for (int column = 0; column < 12; ++column)
                bytes += std::size_t(sqlite3_column_bytes(statement, column)) + (sqlite3_column_text(statement, column) ? 1 : 0);
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond);

void ChooseFile(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = entryWindow();
    for (auto _ : state)
        chooseFile(window);
    if (window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"))->topLevelItemCount() != kRecords)
        state.SkipWithError("the list does not hold every record");
}
BENCHMARK(ChooseFile)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = entryWindow();
    chooseFile(window);
    auto* selectAll = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    for (auto _ : state)
        selectAll->click();
}
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);

void DeleteHalf(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = entryWindow();
    auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
    for (auto _ : state) {
        state.PauseTiming();
        fillFile(*quillmark::SharedConnection);
        chooseFile(window);
        {
            const QSignalBlocker blocker(records);
            for (int i = 0; i < records->topLevelItemCount(); i += 2)
                records->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
        state.ResumeTiming();
        window->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    }
    if (records->topLevelItemCount() != kRecords / 2)
        state.SkipWithError("the delete did not leave half the records");
}
BENCHMARK(DeleteHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of DeleteHalf: the same 5,000 rows deleted by SQL alone, in one transaction.
void RawDeleteHalf(benchmark::State& state)
{
    database::Connection& connection = *quillmark::SharedConnection;
    for (auto _ : state) {
        state.PauseTiming();
        fillFile(connection);
        QList<qint64> ids;
        database::Recordset rows;
        rows.open(connection, QStringLiteral("SELECT ID FROM Invoice WHERE WJM = ? ORDER BY ID"), {kFile});
        for (int i = 0; !rows.eof(); rows.moveNext(), ++i)
            if (i % 2 == 0)
                ids << rows.value(0).toLongLong();
        rows.close();
        state.ResumeTiming();
        database::Transaction transaction(connection);
        for (const qint64 id : ids)
            connection.execute(QStringLiteral("DELETE FROM Invoice WHERE ID = ?"), {id});
        transaction.commit();
    }
}
BENCHMARK(RawDeleteHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    YesMessages messages;
    return bench_support::runQtBenchmarks(argc, argv,
                                          {[&] {
                                               services::MessageService::install(&messages);
                                               makeProgramFolder();
                                           },
                                           [] {
                                               for (QWidget* window : quillmark::WindowRegistry::instance().windows())
                                                   delete window;
                                               services::MessageService::install(nullptr);
                                               quillmark::SharedConnection.reset();
                                           }});
}
