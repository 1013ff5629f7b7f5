// The administration windows against raw SQLCipher work on the same data in the same run:
// backup and restore of a database with 100,000 Invoice rows against one raw backup-API copy,
// cleanup of 30,000 of them against the same DELETE run raw, and the invoice-code editor over
// 10,000 and 20,000 codes (opening, 全选, deleting every second row) against a raw read of the rows
// it shows or deletes.
#include "bench/support/QtBenchMain.h"
#include "platform/database/Connection.h"
#include "platform/database/Transaction.h"
#include "platform/services/MessageService.h"
#include "quillmark/admin/frmDataBaseBackup.h"
#include "quillmark/admin/frmDataDelete.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/admin/frmfpdmsz.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>
#include <sqlite3.h>

namespace {

// The row count the Invoice fill generates, and the number of rows Restore expects the restored
// table to hold.
constexpr int kInvoiceRows = 100000;
// Rows issued before this day: 30,000 of the 100,000.
const QDate kCleanupDay(2026, 1, 1);

// Every message is answered with its first button (Yes for the questions).
class AnswerFirst final : public services::MessageService
{
public:
    // The answer depends only on the button set; the parent, texts and icon are ignored.
    services::MessageAnswer show(QWidget*, const QString&, const QString&, services::MessageIcon,
                                 services::MessageButtons buttons) override
    {
        // YesNo is the only set told apart; every other set is answered Ok.
        return buttons == services::MessageButtons::YesNo ? services::MessageAnswer::Yes : services::MessageAnswer::Ok;
    }
};

// Stops the whole run with status 1 when setting up a fixture fails, so no benchmark times a
// half-built database.
[[noreturn]] void fail(const QString& what)
{
    std::cerr << what.toStdString() << "\n";
    std::exit(1);
}

// A program folder with its database; the pristine file is kept to start each run from.
struct Installation
{
    // Removed with its contents when the installation is destroyed; the installations below are
    // function statics, so they live until the program ends.
    QTemporaryDir folder;
    QString live;
    QString pristine;
    // The database password as UTF-8 bytes; it is passed raw to sqlite3_key and converted back to
    // text for DbPassword.
    QByteArray key;

    Installation()
    {
        QString error;
        // An empty second argument is passed; on failure the error text is printed and the program
        // exits.
        if (!quillmark::setup::installDatabase(folder.path(), QString(), &error))
            fail(error);
        live = folder.filePath(quillmark::kDatabaseFileName);
        pristine = folder.filePath(QStringLiteral("pristine.mdb"));
        key = quillmark::readDbPassword(folder.path()).toUtf8();
    }

    // Runs sql on the live file over a connection of its own, then makes pristine a copy of the
    // result. Successive calls build on each other, because live is not put back first.
    void fill(const QString& sql)
    {
        database::Connection connection;
        connection.open(live, key);
        connection.execute(sql);
        connection.close();
        // QFile::copy will not overwrite an existing file, so the old pristine copy is removed
        // first.
        QFile::remove(pristine);
        if (!QFile::copy(live, pristine))
            fail(QStringLiteral("cannot keep the pristine database"));
    }

    // Puts the pristine file back and makes this installation the program's: its folder, its key
    // and the connection opened on its file. Each installation has a key of its own, so whichever
    // benchmark ran before, the program's state is set here again.
    void reset()
    {
        // The shared record set and connection are closed before the live file is replaced, so
        // nothing stays open on the file being removed.
        quillmark::closeSharedRecordset();
        if (quillmark::SharedConnection)
            quillmark::SharedConnection->close();
        QFile::remove(live);
        QFile::copy(pristine, live);
        // Leaves the copied file readable and writable by its owner, so the program can write to
        // it.
        QFile::setPermissions(live, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The folder, AppPath and password are all set before the connection is opened on live.
        quillmark::setProgramFolder(folder.path());
        quillmark::AppPath = quillmark::programFolder();
        quillmark::DbPassword = QString::fromUtf8(key);
        quillmark::OpenDbConnection(live);
    }
};

// The installation with 100,000 Invoice rows, made the program's and put back to its pristine file.
Installation& invoices()
{
    // Built on the first call and filled once; every later call only puts the pristine file back.
    static Installation installation;
    static bool filled = false;
    // Row i of 1..30,000 gets 2025-01-01 plus i % 360 days, which is at most 2025-12-26. The other
    // rows get 2026-01-02 plus i % 300 days. So with 'T10:00:00' appended, the cleanup bound
    // 2026-01-01T00:00:00 splits them 30,000 to 70,000. InvoiceNo is i padded to eight digits,
    // e.g. 42 gives 00000042.
    if (!filled) {
        // 30,000 rows issued in 2025, 70,000 from 2026-01-02 on.
        installation.fill(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Invoice (DateIssue, InvoiceCode, InvoiceNo, InvoiceState, Payer, AmountCharged, Issudby) "
            "SELECT CASE WHEN i <= 30000 THEN date('2025-01-01', '+' || (i % 360) || ' days') "
            "ELSE date('2026-01-02', '+' || (i % 300) || ' days') END || 'T10:00:00', '144001900111', "
            "printf('%08d', i), '0', '某某商贸有限公司', 123.45, '张三' FROM n").arg(kInvoiceRows));
        filled = true;
    }
    installation.reset();
    return installation;
}

// The installation with count invoice codes, made the program's and put back to its pristine file.
Installation& codes(int count)
{
    // Refilled only when the requested count differs from the last one; 0 matches no argument
    // used.
    static Installation installation;
    static int filledWith = 0;
    if (filledWith != count) {
        // Emptying FPDM first discards whatever a previous run left on the live file. The second
        // fill then inserts count codes: i = 1 gives 144001900001 and i = 10000 gives
        // 144001910000.
        installation.fill(QStringLiteral("DELETE FROM FPDM"));
        installation.fill(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                         "INSERT INTO FPDM (FPDM) SELECT printf('%012d', 144001900000 + i) FROM n")
                              .arg(count));
        filledWith = count;
    }
    installation.reset();
    return installation;
}

// A raw keyed connection.
sqlite3* openRaw(const QString& path, const QByteArray& key, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE is in the flags, so the file must already exist. sqlite3_key only sets
    // the key; the file is first read with it by the first statement.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK
        || sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK)
        fail(QStringLiteral("cannot open %1").arg(path));
    return db;
}

void rawBackupCopy(const Installation& installation, const QString& target)
{
    QFile::remove(target);
    // The temporary QFile is closed at the end of the statement, which leaves an empty target for
    // openRaw, since openRaw does not create files.
    QFile(target).open(QIODevice::WriteOnly);
    sqlite3* source = openRaw(installation.live, installation.key, SQLITE_OPEN_READONLY);
    sqlite3* copy = openRaw(target, installation.key);
    // Both ends are keyed with the installation's key. Stepping with -1 copies every page in one
    // step, so anything but SQLITE_DONE means the copy is incomplete.
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE)
        fail(QStringLiteral("raw backup failed"));
    // The backup handle is finished before either connection is closed.
    sqlite3_backup_finish(backup);
    sqlite3_close(copy);
    sqlite3_close(source);
}

template <class W>
W* openWindow()
{
    // The window is shown after it is opened; CodeEditorOpen calls the registry directly, so it
    // times the opening without the showing.
    W* window = quillmark::openWindow<W>();
    window->show();
    return window;
}

void click(QWidget* window, const char* name)
{
    // The name must be the objectName of a button in the window.
    window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

void closeWindows()
{
    for (QWidget* window : quillmark::WindowRegistry::instance().windows())
        delete window;
    // Deletes posted with deleteLater by the closing windows are carried out here, so their memory
    // is gone before the next step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- backup and restore -------------------------------------------------------------------

void RawBackupCopy(benchmark::State& state)
{
    Installation& installation = invoices();
    const QString target = installation.folder.filePath(QStringLiteral("raw.BF"));
    // The program's connection is closed so that only the raw connections touch the file while
    // timing; the reset after the loop reopens it.
    quillmark::SharedConnection->close();
    for (auto _ : state)
        rawBackupCopy(installation, target);
    installation.reset();
}
BENCHMARK(RawBackupCopy)->Unit(benchmark::kMillisecond);

void Backup(benchmark::State& state)
{
    Installation& installation = invoices();
    // One window serves every iteration. The AnswerFirst service answers Yes to any question it
    // asks.
    auto* window = openWindow<quillmark::frmDataBaseBackup>();
    const QString folder = installation.folder.filePath(QStringLiteral("backups"));
    for (auto _ : state) {
        window->findChild<QLineEdit*>(QStringLiteral("TxtDir"))->setText(folder);
        click(window, "CmdBackup");
    }
    // Only the title after the last iteration is checked.
    if (window->windowTitle() != QStringLiteral("备份完成！"))
        state.SkipWithError("the backup failed");
    closeWindows();
}
BENCHMARK(Backup)->Unit(benchmark::kMillisecond);

void Restore(benchmark::State& state)
{
    Installation& installation = invoices();
    const QString backup = installation.folder.filePath(QStringLiteral("restore.BF"));
    quillmark::SharedConnection->close();
    // The backup file is made raw, untimed, while the program's connection is closed. reset then
    // puts the pristine file back and reopens the connection.
    rawBackupCopy(installation, backup);
    installation.reset();
    auto* window = openWindow<quillmark::frmDataRenew>();
    for (auto _ : state) {
        // A changed text enables 恢复 again after the previous run.
        window->findChild<QLineEdit*>(QStringLiteral("TxtDir"))->clear();
        window->findChild<QLineEdit*>(QStringLiteral("TxtDir"))->setText(backup);
        click(window, "CmdRenew");
    }
    // The UPDATE writes each value back unchanged, so execute's result is the count of rows whose
    // ZT is NULL. That count is compared with kInvoiceRows.
    if (window->windowTitle() != QStringLiteral("恢复完成！"))
        state.SkipWithError("the restore failed");
    else if (quillmark::SharedConnection->execute(QStringLiteral("UPDATE Invoice SET ZT = NULL WHERE ZT IS NULL")) != kInvoiceRows)
        state.SkipWithError("the restored database does not hold every row");
    closeWindows();
}
BENCHMARK(Restore)->Unit(benchmark::kMillisecond);

// --- cleanup ------------------------------------------------------------------------------

const QString kCleanupCondition = QStringLiteral(" Where julianday(DateIssue) <= julianday(?)");

void RawCleanupDelete(benchmark::State& state)
{
    Installation& installation = invoices();
    // The bound is 2026-01-01T00:00:00. A 2025-12-26T10:00:00 row is at or before it and is
    // deleted; a 2026-01-02T10:00:00 row is after it and is kept, giving 30,000 deletions.
    const QByteArray bound = QDateTime(kCleanupDay, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8();
    for (auto _ : state) {
        // Putting the file back, switching to the raw connection and setting its journal mode are
        // left out of the timing.
        state.PauseTiming();
        installation.reset();
        quillmark::SharedConnection->close();
        sqlite3* db = openRaw(installation.live, installation.key);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // Timed from BEGIN through COMMIT, as one transaction. The close after the check is timed
        // too.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, ("Delete From [Invoice]" + kCleanupCondition).toUtf8().constData(), -1, &statement, nullptr);
        // SQLITE_TRANSIENT has SQLite copy the bytes before the call returns.
        sqlite3_bind_text(statement, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        // One step runs the whole DELETE; sqlite3_changes then gives the rows it removed.
        sqlite3_step(statement);
        const int deleted = sqlite3_changes(db);
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (deleted != 30000)
            state.SkipWithError("the raw delete did not delete 30,000 rows");
        sqlite3_close(db);
    }
    // Puts the pristine file back and reopens the program's connection for the next benchmark.
    installation.reset();
}
BENCHMARK(RawCleanupDelete)->Unit(benchmark::kMillisecond);

void Cleanup(benchmark::State& state)
{
    Installation& installation = invoices();
    // Only the click on CmdDelete is timed. Resetting, opening the window and setting the date
    // come before it; the title check and closing the window come after it, with timing paused.
    for (auto _ : state) {
        state.PauseTiming();
        installation.reset();
        auto* window = openWindow<quillmark::frmDataDelete>();
        window->findChild<QDateEdit*>(QStringLiteral("DTPicker3"))->setDate(kCleanupDay);
        state.ResumeTiming();
        click(window, "CmdDelete");
        state.PauseTiming();
        if (window->windowTitle() != QStringLiteral("清除完成！"))
            state.SkipWithError("the cleanup failed");
        closeWindows();
        state.ResumeTiming();
    }
    installation.reset();
}
BENCHMARK(Cleanup)->Unit(benchmark::kMillisecond);

// --- the invoice-code editor --------------------------------------------------------------

// One connection for the raw reads, opened (and its key derived) outside the timed part.
struct RawReader
{
    sqlite3* db;
    explicit RawReader(const Installation& installation)
        : db(openRaw(installation.live, installation.key, SQLITE_OPEN_READONLY))
    {
        // Running a first statement makes SQLCipher read the file with the key, so that cost does
        // not fall in the first timed read.
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    ~RawReader() { sqlite3_close(db); }

    // Reads the rows the editor lists (or, with everySecond, the rows it deletes) and their texts.
    void read(bool everySecond) const
    {
        // With everySecond, only even IDs are read, ordered by ID like the full listing.
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           everySecond ? "Select * From [FPDM] Where ID % 2 = 0 Order By ID" : "Select * From [FPDM] Order By ID",
                           -1, &statement, nullptr);
        qint64 length = 0;
        // Adds each code's length and ID so every row's text is really fetched. For ID 2 with code
        // 144001900002 this adds 12 + 2 = 14.
        while (sqlite3_step(statement) == SQLITE_ROW)
            length += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))).size()
                      + sqlite3_column_int64(statement, 0);
        benchmark::DoNotOptimize(length);
        sqlite3_finalize(statement);
    }
};

void RawReadCodes(benchmark::State& state)
{
    // codes refills the table only when the count changes. The reader opens read-only while the
    // program's connection stays open.
    const RawReader reader(codes(int(state.range(0))));
    for (auto _ : state)
        reader.read(false);
}
BENCHMARK(RawReadCodes)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void RawReadCheckedCodes(benchmark::State& state)
{
    const RawReader reader(codes(int(state.range(0))));
    for (auto _ : state)
        reader.read(true);
}
BENCHMARK(RawReadCheckedCodes)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The deletes the editor runs for every second row, raw: one transaction, committed to disk.
void RawDeleteCheckedCodes(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration starts from the pristine file, because the previous one deleted half the
        // rows. The program's connection is closed so the raw one works alone.
        Installation& installation = codes(count);
        quillmark::SharedConnection->close();
        sqlite3* db = openRaw(installation.live, installation.key);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        // Only the transaction is timed; opening the connection and closing it are not.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "Delete From [FPDM] Where ID % 2 = 0", -1, &statement, nullptr);
        sqlite3_step(statement);
        sqlite3_finalize(statement);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}
BENCHMARK(RawDeleteCheckedCodes)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void CodeEditorOpen(benchmark::State& state)
{
    codes(int(state.range(0)));
    for (auto _ : state) {
        // The window is opened but not shown; only the opening is timed, and closing is paused.
        auto* window = quillmark::openWindow<quillmark::frmfpdmsz>();
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
        benchmark::DoNotOptimize(window);
    }
}
BENCHMARK(CodeEditorOpen)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void CodeEditorSelectAll(benchmark::State& state)
{
    codes(int(state.range(0)));
    auto* window = openWindow<quillmark::frmfpdmsz>();
    auto* selectAll = window->findChild<QCheckBox*>(QStringLiteral("Check1"));
    for (auto _ : state) {
        // Only the checking click is timed. The second click, untimed, unchecks the box again so
        // every timed click starts from the same state.
        selectAll->click();
        state.PauseTiming();
        selectAll->click();
        state.ResumeTiming();
    }
    closeWindows();
}
BENCHMARK(CodeEditorSelectAll)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void CodeEditorDeleteHalf(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Every iteration starts again from the full pristine table, since the previous one
        // deleted half of it.
        codes(count);
        auto* window = openWindow<quillmark::frmfpdmsz>();
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lvwTable"));
        {
            // Blocks the list's signals while rows 1, 3, 5 and so on are checked. The block ends
            // with this scope, before the timed click.
            const QSignalBlocker blocker(list);
            for (int row = 1; row < list->topLevelItemCount(); row += 2)
                list->topLevelItem(row)->setCheckState(0, Qt::Checked);
        }
        state.ResumeTiming();
        click(window, "cmdDelete");
        state.PauseTiming();
        // With 10,000 codes the odd rows 1 to 9,999 make 5,000 checked rows, so 5,000 should
        // remain.
        if (list->topLevelItemCount() != count / 2)
            state.SkipWithError("the checked rows were not deleted");
        closeWindows();
        state.ResumeTiming();
    }
}
BENCHMARK(CodeEditorDeleteHalf)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Lives on main's stack for the whole run; the first lambda installs it, and the second
    // uninstalls it before returning.
    AnswerFirst answers;
    return bench_support::runQtBenchmarks(argc, argv,
                                          {[&] { services::MessageService::install(&answers); },
                                           [] {
                                               services::MessageService::install(nullptr);
                                               closeWindows();
                                               // Windows are closed first, then the shared record
                                               // set, then the connection, each released before the
                                               // one it depends on.
                                               quillmark::closeSharedRecordset();
                                               quillmark::SharedRecordset.reset();
                                               quillmark::SharedConnection.reset();
                                           }});
}
