// The verification entry window over a file of 10,000 records, against a raw SQLCipher read of the
// same rows:
//   RawRead       prepare and step the window's query, reading every column's text;
//   ChooseFile    click the file: the record list and both totals filled;
//   SelectAll     click 全选 over the 10,000 rows (checking and unchecking alternate);
//   DeleteHalf    5,000 checked rows deleted after the question (one transaction) and the list reloaded;
//   RawDeleteHalf the same rows deleted by SQL alone, one statement per row in one transaction.
// Then, in the same database grown by a file of 100,000 records and 1,000,000 earlier records under
// the same invoice type and code:
//   LargeDuplicateCheck the duplicate check 添加 runs, on its own (its query plan as the label);
//   LargeAdd            click 添加 with a new record entered;
//   LargeModify         click 修改 on a clicked record with its amount changed;
//   LargeRawInsert      the insert 添加 makes, by SQL alone.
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
#include "quillmark/verification/VerificationStore.h"
#include "tools/setup/DatabaseSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <sqlite3.h>

namespace {

// The file name under which fillFile stores its records; it is also added to YJWJM so the window
// lists it.
const QString kFile = QStringLiteral("20140301080000");
constexpr int kRecords = 10000;
// The large benchmarks' file, with the counts behind it: 100,000 records in it and 1,000,000
// earlier ones under other file names.
const QString kLargeFile = QStringLiteral("20140401080000");
constexpr int kLargeRecords = 100000;
constexpr int kEarlierRecords = 1000000;
constexpr int kEarlierPerFile = 1000;
// LargeAdd, LargeModify and LargeRawInsert each run exactly this many iterations.
constexpr int kLargeIterations = 10;

// Every question is answered Yes and no message waits; the last text is kept.
class YesMessages final : public services::MessageService
{
public:
    // Answers Yes to a Yes/No question and Ok to anything else without showing a window, so a
    // benchmark never blocks on a message.
    services::MessageAnswer show(QWidget*, const QString& text, const QString&, services::MessageIcon,
                                 services::MessageButtons buttons) override
    {
        // Kept so LargeAdd and LargeModify can tell afterwards whether a warning or the success
        // text was shown.
        lastText = text;
        return buttons == services::MessageButtons::YesNo ? services::MessageAnswer::Yes : services::MessageAnswer::Ok;
    }
    QString lastText;
};

// A single instance for the whole run; main installs it before the database is made and removes it
// before quitting.
YesMessages& messages()
{
    static YesMessages answering;
    return answering;
}

// Static so the folder, and the database in it, lasts until the program ends.
QTemporaryDir& programFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QString databasePath() { return programFolder().filePath(quillmark::kDatabaseFileName); }

// Replaces the records of kFile with kRecords fresh ones in one transaction. Record i runs from
// number i*25+1 to i*25+25, eight digits with leading zeros, with amount 100.25+i: i = 0 gives
// 00000001 to 00000025 at 100.25, i = 9999 gives 00249976 to 00250000 at 10099.25.
void fillFile(database::Connection& connection)
{
    database::Transaction transaction(connection);
    // Clearing first lets DeleteHalf and RawDeleteHalf start every iteration from the full 10,000
    // rows, whatever the previous one removed.
    connection.execute(QStringLiteral("DELETE FROM Invoice WHERE WJM = ?"), {kFile});
    for (int i = 0; i < kRecords; ++i)
        connection.execute(
            QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, "
                           "JBR, WJM, SYYF) VALUES ('普通发票', '10正常填开', '144001100111', 1, 25, ?, ?, '2014-03-01', "
                           "'2014-03-05', ?, 1.5, '某某商贸有限公司', '440100123456789', '王五', ?, '201403')"),
            {QStringLiteral("%1").arg(i * 25 + 1, 8, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(i * 25 + 25, 8, 10, QLatin1Char('0')), 100.25 + i, kFile});
    transaction.commit();
}

// Exits the process if the database cannot be installed, since no benchmark can run without it.
void makeProgramFolder()
{
    QString error;
    if (!programFolder().isValid() || !quillmark::setup::installDatabase(programFolder().path(), QString(), &error)) {
        std::cerr << "cannot make the database: " << error.toStdString() << "\n";
        std::exit(1);
    }
    quillmark::setProgramFolder(programFolder().path());
    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    // The password is read into DbPassword before OpenDbConnection, which gets only the path.
    quillmark::DbPassword = quillmark::readDbPassword(programFolder().path());
    quillmark::OpenDbConnection(databasePath());
    database::Connection& connection = *quillmark::SharedConnection;
    // The window's lists need one invoice type, one code and the file name before fillFile adds
    // the records.
    connection.execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('普通发票', '01')"));
    connection.execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('144001100111')"));
    connection.execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES (?)"), {kFile});
    fillFile(connection);
}

// Returns the registered entry window, showing it only when it is not already visible, so
// benchmarks that follow one another reuse the same window and its chosen file.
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
    // Clicks the centre of the first entry of the file list.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->topLevelItem(0)).center());
}

void RawRead(benchmark::State& state)
{
    // Uses the shared connection's own SQLite handle, so the read goes through the same open
    // database as the window.
    sqlite3* db = quillmark::SharedConnection->handle();
    const QByteArray file = kFile.toUtf8();
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        // Preparing inside the loop puts the prepare cost into each measured pass.
        sqlite3_prepare_v2(db,
                           "select ID, FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE from Invoice "
                           "where WJM = ? order by ID",
                           -1, &statement, nullptr);
        // SQLITE_STATIC is enough because file outlives the statement, which is finalized within
        // the same pass.
        sqlite3_bind_text(statement, 1, file.constData(), int(file.size()), SQLITE_STATIC);
        std::size_t bytes = 0;
        // Each column's text is fetched and its byte count added, plus one for each non-null
        // value, and the total goes to DoNotOptimize so the reads are not dropped.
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
    // After the loop the list must hold all 10,000 records, or the result is marked as an error.
    if (window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"))->topLevelItemCount() != kRecords)
        state.SkipWithError("the list does not hold every record");
}
BENCHMARK(ChooseFile)->Unit(benchmark::kMillisecond);

void SelectAll(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = entryWindow();
    chooseFile(window);
    auto* selectAll = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    // Each click flips the state of 全选, so passes alternate between checking and unchecking all
    // 10,000 rows.
    for (auto _ : state)
        selectAll->click();
}
BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);

void DeleteHalf(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = entryWindow();
    auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
    for (auto _ : state) {
        // The refill, the reload and the checking are paused out; only the click on cmdDelete,
        // with its question answered Yes by YesMessages, is timed.
        state.PauseTiming();
        fillFile(*quillmark::SharedConnection);
        chooseFile(window);
        {
            // Signals are blocked while checking so the window does not react to each of the 5,000
            // changes; rows 0, 2, 4 and so on up to 9998 are checked.
            const QSignalBlocker blocker(records);
            for (int i = 0; i < records->topLevelItemCount(); i += 2)
                records->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
        state.ResumeTiming();
        window->findChild<QPushButton*>(QStringLiteral("cmdDelete"))->click();
    }
    // The last delete must leave 5,000 of the 10,000 rows in the list.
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
        // Collects the IDs at even positions in ID order, 5,000 of them, while timing is paused.
        rows.open(connection, QStringLiteral("SELECT ID FROM Invoice WHERE WJM = ? ORDER BY ID"), {kFile});
        for (int i = 0; !rows.eof(); rows.moveNext(), ++i)
            if (i % 2 == 0)
                ids << rows.value(0).toLongLong();
        rows.close();
        state.ResumeTiming();
        // Only the deletes and their commit are timed, one statement per ID inside a single
        // transaction.
        database::Transaction transaction(connection);
        for (const qint64 id : ids)
            connection.execute(QStringLiteral("DELETE FROM Invoice WHERE ID = ?"), {id});
        transaction.commit();
    }
}
BENCHMARK(RawDeleteHalf)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---------------------------------------------------------------------------------------------
// The large database: every record has the bench's invoice type and code, so an index on either
// one alone leads to all 1,100,000 of them.

// Adds `count` records of 25 copies each, numbered from 1, dated in March 2014; the file of record
// i is fileOf(i), an SQL expression over i.
void addRecords(database::Connection& connection, int count, const QString& fileOf)
{
    // A recursive CTE counts i from 0 to count-1, the bound parameter, so one INSERT ... SELECT
    // makes every row; %1 is replaced by the text of fileOf, evaluated for each i. Numbers follow
    // fillFile's pattern: i = 1 gives 00000026 to 00000050.
    connection.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                       "INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, JBR, "
                       "WJM, SYYF) SELECT '普通发票', '10正常填开', '144001100111', 1, 25, printf('%08d', i * 25 + 1), "
                       "printf('%08d', i * 25 + 25), '2014-03-01', '2014-03-05', 100.25 + i, 1.5, '某某商贸有限公司', "
                       "'440100123456789', '王五', %1, '201403' FROM n")
            .arg(fileOf),
        {count});
}

// Makes the large file and the earlier records once, then opens the entry window afresh (so its
// file list holds the large file) and chooses the large file.
quillmark::Frmfpxxlr* largeFileWindow()
{
    // The large data is made once per process; later calls only reuse the window and, if needed,
    // choose the file.
    static bool made = false;
    if (!made) {
        database::Connection& connection = *quillmark::SharedConnection;
        // One transaction covers the file name and all 1,100,000 inserts.
        database::Transaction transaction(connection);
        connection.execute(QStringLiteral("INSERT INTO YJWJM (YJWJM) VALUES (?)"), {kLargeFile});
        addRecords(connection, kEarlierRecords, QStringLiteral("printf('2013%010d', i / %1)").arg(kEarlierPerFile));
        addRecords(connection, kLargeRecords, QStringLiteral("'%1'").arg(kLargeFile));
        transaction.commit();
        delete quillmark::openWindowOf<quillmark::Frmfpxxlr>();
        made = true;
    }
    quillmark::Frmfpxxlr* window = entryWindow();
    auto* files = window->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    const QList<QTreeWidgetItem*> found = files->findItems(kLargeFile, Qt::MatchExactly);
    // The file is clicked only if it appears exactly once and the kept CurFileName is not already
    // kLargeFile, so later benchmarks do not reload the 100,000 records.
    if (found.size() == 1 && quillmark::keptFields<quillmark::FrmfpxxlrFields>().CurFileName != kLargeFile) {
        files->scrollToItem(found.first());
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.first()).center());
    }
    return window;
}

// A record that is in no file yet: its first number lies beyond every stored one.
quillmark::VerificationRecord newRecord()
{
    // Counts records made so far across all benchmarks, so each call gets numbers no earlier call
    // used.
    static int added = 0;
    quillmark::VerificationRecord record;
    record.type = QStringLiteral("普通发票");
    record.result = QStringLiteral("10正常填开");
    record.code = QStringLiteral("144001100111");
    record.books = 1;
    record.copies = 25;
    // added = 0 gives 90000001 to 90000025, added = 1 gives 90000026 to 90000050; the highest
    // stored number is 25000000, from the earlier records.
    record.firstNumber = QStringLiteral("%1").arg(90000001 + 25 * added++, 8, 10, QLatin1Char('0'));
    record.lastNumber = QStringLiteral("%1").arg(record.firstNumber.toInt() + 24, 8, 10, QLatin1Char('0'));
    record.start = QDate(2014, 3, 1);
    record.end = QDate(2014, 3, 5);
    record.amount = 10025;
    record.tax = 150;
    return record;
}

void typeRecord(quillmark::Frmfpxxlr* window, const quillmark::VerificationRecord& record)
{
    // Picks an entry by its text; findText gives -1 when the text is missing, which leaves the
    // combo box with no current entry.
    const auto choose = [window](const char* name, const QString& text) {
        auto* list = window->findChild<QComboBox*>(QLatin1String(name));
        list->setCurrentIndex(list->findText(text));
    };
    const auto write = [window](const char* name, const QString& text) {
        window->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
    };
    choose("Combofpzl", record.type);
    choose("Comboyjjg", record.result);
    choose("Comfpdm", record.code);
    write("Txtbs", QString::number(record.books));
    write("Txtfs", QString::number(record.copies));
    // Only the first number is typed; the amount and tax fields get fixed texts rather than the
    // record's amount and tax.
    write("Txtqshm", record.firstNumber);
    window->findChild<QDateEdit*>(QStringLiteral("DTPicker1_0"))->setDate(record.start);
    window->findChild<QDateEdit*>(QStringLiteral("DTPicker1_1"))->setDate(record.end);
    write("Txtsubamount", QStringLiteral("100.25"));
    write("Txtse", QStringLiteral("1.50"));
}

// The plan SQLite chooses for the statement the duplicate check last ran, one step a line.
QString lastDuplicateCheckPlan(const quillmark::VerificationRecord& record)
{
    // Replays StrSql, the statement the duplicate check last left there, under EXPLAIN QUERY PLAN;
    // the bound values must follow the order of that statement's placeholders.
    QStringList steps;
    database::Recordset plan;
    plan.open(*quillmark::SharedConnection, QStringLiteral("EXPLAIN QUERY PLAN ") + quillmark::StrSql,
              {record.start, record.end, record.copies, record.firstNumber, record.lastNumber, record.type, record.code,
               record.result, kLargeFile});
    for (; !plan.eof(); plan.moveNext())
        steps << plan.text(QStringLiteral("detail"));
    return steps.join(QStringLiteral("; "));
}

void LargeDuplicateCheck(benchmark::State& state)
{
    largeFileWindow();
    const quillmark::VerificationRecord record = newRecord();
    // The record is new, so each check searches without finding a match; the same record is used
    // on every pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(quillmark::verification_store::hasDuplicate(record, kLargeFile, false));
    // The plan is taken after the loop, once StrSql holds the check's statement, and shown as the
    // benchmark's label.
    state.SetLabel(lastDuplicateCheckPlan(record).toStdString());
}
BENCHMARK(LargeDuplicateCheck)->Unit(benchmark::kMillisecond);

void LargeAdd(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = largeFileWindow();
    auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
    auto* add = window->findChild<QPushButton*>(QStringLiteral("cmdSave"));
    const int before = records->topLevelItemCount();
    // Any message during the adds leaves lastText non-empty and marks the run as failed below.
    messages().lastText.clear();
    for (auto _ : state) {
        state.PauseTiming();
        // Typing the record is paused out; only the click on cmdSave is timed.
        typeRecord(window, newRecord());
        state.ResumeTiming();
        add->click();
    }
    // Success means the list grew by exactly one row per iteration and no message was shown.
    if (records->topLevelItemCount() != before + int(state.iterations()) || !messages().lastText.isEmpty())
        state.SkipWithError("not every record was added");
}
BENCHMARK(LargeAdd)->Unit(benchmark::kMillisecond)->Iterations(kLargeIterations);

void LargeModify(benchmark::State& state)
{
    quillmark::Frmfpxxlr* window = largeFileWindow();
    auto* records = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
    auto* amount = window->findChild<QLineEdit*>(QStringLiteral("Txtsubamount"));
    auto* modify = window->findChild<QPushButton*>(QStringLiteral("Commodify"));
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The row is taken from the middle of the list, one further down for each success: in a
        // list of 100,000 rows the first pass uses row 50,000 and the next 50,001.
        QTreeWidgetItem* row = records->topLevelItem(records->topLevelItemCount() / 2 + changed);
        records->scrollToItem(row);
        QTest::mouseClick(records->viewport(), Qt::LeftButton, {},
                          records->visualRect(records->model()->index(records->indexOfTopLevelItem(row), 2)).center());
        // Amounts 500.00, 501.00 and so on, a different one each pass.
        amount->setText(QStringLiteral("%1.00").arg(500 + changed));
        messages().lastText.clear();
        state.ResumeTiming();
        modify->click();
        // Timing is paused again so reading the message is not counted; only the success text
        // 发票验旧信息修改成功 counts as a change.
        state.PauseTiming();
        if (messages().lastText == QStringLiteral("发票验旧信息修改成功"))
            ++changed;
        state.ResumeTiming();
    }
    // Every iteration must have shown the success text.
    if (changed != int(state.iterations()))
        state.SkipWithError("not every record was modified");
}
BENCHMARK(LargeModify)->Unit(benchmark::kMillisecond)->Iterations(kLargeIterations);

// The floor of LargeAdd: the insert it makes, by SQL alone.
void LargeRawInsert(benchmark::State& state)
{
    largeFileWindow();
    database::Connection& connection = *quillmark::SharedConnection;
    for (auto _ : state) {
        state.PauseTiming();
        // Making the record is paused out; only the single INSERT with the record's values is
        // timed.
        const quillmark::VerificationRecord record = newRecord();
        state.ResumeTiming();
        connection.execute(
            QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, "
                           "JBR, WJM, SYYF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 100.25, 1.5, '某某商贸有限公司', "
                           "'440100123456789', '王五', ?, '201403')"),
            {record.type, record.result, record.code, record.books, record.copies, record.firstNumber, record.lastNumber,
             record.start, record.end, kLargeFile});
    }
}
BENCHMARK(LargeRawInsert)->Unit(benchmark::kMillisecond)->Iterations(kLargeIterations);

} // namespace

int main(int argc, char** argv)
{
    // The first hook installs the answering message service before the database and the window
    // exist; the second frees every registered window, removes the service and drops the shared
    // connection while the QApplication still stands.
    return bench_support::runQtBenchmarks(argc, argv,
                                          {[] {
                                               services::MessageService::install(&messages());
                                               makeProgramFolder();
                                           },
                                           [] {
                                               for (QWidget* window : quillmark::WindowRegistry::instance().windows())
                                                   delete window;
                                               services::MessageService::install(nullptr);
                                               quillmark::SharedConnection.reset();
                                           }});
}
