// The restore on its own, without its window: what it throws, what it leaves open, and which
// databases it takes for a backup of this installation.
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "tests/platform/database/SandboxedHolder.h"
#include "tests/support/FileBytes.h"

#include "platform/database/DatabaseCopy.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/admin/frmDataRenew.h"
#include "quillmark/common/SharedQuery.h"
#include "tools/setup/DatabaseSetup.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::readFileBytes;

const QString kHoldersUnchecked =
    QStringLiteral("但未能检查是否还有其他程序仍打开着恢复前的数据库（这样的程序看到的仍是恢复前的数据，也无法再保存修改）。\n"
                   "如有本程序的其他副本正在运行，请关闭并重新启动它们，才能看到恢复后的数据！");

class DatabaseRestore : public admin_testing::AdminFixture
{
protected:
    void SetUp() override
    {
        AdminFixture::SetUp();
        ASSERT_TRUE(elsewhere.isValid());
    }

    // A backup of the live database changed by statements.
    QString backup(const QString& name, const QStringList& statements = {})
    {
        const QString path = elsewhere.filePath(name);
        quillmark::SharedConnection->close();
        database::copyDatabase(databasePath(), quillmark::DbPassword.toUtf8(), path);
        quillmark::OpenDbConnection(databasePath());
        database::Connection connection;
        connection.open(path, quillmark::DbPassword.toUtf8());
        for (const QString& sql : statements)
            connection.execute(sql);
        return path;
    }
    QStringList sharedCodes()
    {
        QStringList codes;
        for (database::Recordset& rows = quillmark::reopenSharedRecordset(QStringLiteral("SELECT FPDM FROM FPDM"));
             !rows.eof(); rows.moveNext())
            codes << rows.text(QStringLiteral("FPDM"));
        quillmark::closeSharedRecordset();
        return codes;
    }
    QStringList programFiles() const { return QDir(folderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir elsewhere;
};

TEST_F(DatabaseRestore, ASoundBackupTakesThePlaceOfTheLiveDatabaseUnderTheSharedConnection)
{
    const QString sound = backup(QStringLiteral("sound.BF"), {QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('backup')")});
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('live')"));
    quillmark::reopenSharedRecordset(QStringLiteral("SELECT * FROM FPDM")); // a reader the restore must close
    const QStringList filesBefore = programFiles();

    quillmark::restoreDatabase(sound, databasePath());
    EXPECT_EQ(sharedCodes(), QStringList{QStringLiteral("backup")});
    EXPECT_EQ(programFiles(), filesBefore);
}

TEST_F(DatabaseRestore, ARefusedFileLeavesTheLiveDatabaseAndItsConnectionAsTheyWere)
{
    QTemporaryDir second;
    ASSERT_TRUE(quillmark::setup::installDatabase(second.path(), QString(), nullptr));
    struct Case
    {
        const char* name;
        QString path;
        int systemError;
    };
    const std::vector<Case> cases = {
        {"a table of another program", backup(QStringLiteral("foreign.BF"), {QStringLiteral("CREATE TABLE Orders (ID INTEGER)")}),
         quillmark::kRefusedBackupError},
        {"another installation's key", second.filePath(quillmark::kDatabaseFileName), quillmark::kRefusedBackupError},
        {"no administrator", backup(QStringLiteral("noadmin.BF"), {QStringLiteral("DELETE FROM \"User\"")}),
         quillmark::kRefusedBackupError},
        {"no file", elsewhere.filePath(QStringLiteral("missing.BF")), ENOENT},
    };
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('live')"));
    const QByteArray liveBytes = readFileBytes(databasePath());
    const QStringList filesBefore = programFiles();
    const database::Connection* connection = quillmark::SharedConnection.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            quillmark::restoreDatabase(c.path, databasePath());
            ADD_FAILURE() << "restored";
        } catch (const database::CopyError& error) {
            EXPECT_EQ(error.systemError(), c.systemError) << error.text().toStdString();
        }
        EXPECT_EQ(readFileBytes(databasePath()), liveBytes);
        EXPECT_EQ(programFiles(), filesBefore);
        EXPECT_EQ(quillmark::SharedConnection.get(), connection);
        EXPECT_EQ(sharedCodes(), QStringList{QStringLiteral("live")});
    }
}

// The check itself adds no index: a backup of an earlier build passes only once the restore has
// added the indexes it lacks.
TEST_F(DatabaseRestore, TheBackupCheckNamesTheFirstDifferenceTablesFirst)
{
    struct Case
    {
        const char* name;
        QStringList statements;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"the live database", {}, QString()},
        {"a table gone with its indexes", {QStringLiteral("DROP TABLE Invoice")}, QStringLiteral("缺少表“Invoice”")},
        {"an index an earlier build lacked", {QStringLiteral("DROP INDEX InvoiceByType")},
         QStringLiteral("缺少索引“InvoiceByType”")},
        {"a column more", {QStringLiteral("ALTER TABLE FPDM ADD COLUMN Note TEXT")},
         QStringLiteral("表“FPDM”与程序的不同")},
        {"the administrator renamed", {QStringLiteral("UPDATE \"User\" SET UserName = 'admin'")},
         QStringLiteral("缺少操作员“系统管理员”")},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = backup(QStringLiteral("case%1.BF").arg(++made), c.statements);
        database::Connection candidate;
        candidate.open(path, quillmark::DbPassword.toUtf8());
        EXPECT_EQ(quillmark::backupRefusal(candidate), c.refusal);
    }
}

// A table whose autonumber stands at its end takes no more rows: SQLite fails every insert with
// "database or disk is full" (ENOSPC). Such a backup is refused, naming the table, whether the end
// is the table's sequence row or its highest key. A table without an autonumber takes rows at any
// key, and an autonumber one short of its end gives one more: neither is refused.
TEST_F(DatabaseRestore, ABackupWhoseAutonumberIsAtItsEndIsRefusedNamingTheTable)
{
    const QString end = QStringLiteral("9223372036854775807");
    const auto sequenceAt = [](const QString& table, const QString& value) {
        return QStringList{QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table),
                           QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)").arg(table, value)};
    };
    const auto highestKeyAt = [](const QString& table, const QString& value) {
        return QStringList{QStringLiteral("INSERT INTO \"%1\" (rowid) VALUES (%2)").arg(table, value),
                           QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table)};
    };
    struct Case
    {
        QString table;
        QStringList statements;
        bool refused;
    };
    std::vector<Case> cases;
    for (const char* table : {"User", "FPZL", "FPDM", "YJJG", "YJWJM", "Invoice"}) {
        cases.push_back({QString::fromLatin1(table), sequenceAt(QString::fromLatin1(table), end), true});
        cases.push_back({QString::fromLatin1(table), highestKeyAt(QString::fromLatin1(table), end), true});
    }
    cases.push_back({QStringLiteral("Invoice"), sequenceAt(QStringLiteral("Invoice"), QStringLiteral("9223372036854775806")), false});
    cases.push_back({QStringLiteral("DailyReport"), highestKeyAt(QStringLiteral("DailyReport"), end), false});
    cases.push_back({QStringLiteral("GeneralSales1_1"), highestKeyAt(QStringLiteral("GeneralSales1_1"), end), false});
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements.join(QStringLiteral("; ")).toStdString());
        const QString path = backup(QStringLiteral("case%1.BF").arg(++made), c.statements);
        database::Connection candidate;
        candidate.open(path, quillmark::DbPassword.toUtf8());
        EXPECT_EQ(quillmark::backupRefusal(candidate),
                  c.refused ? QStringLiteral("表“%1”的自动编号已到最大值，不能再添加记录").arg(c.table) : QString());
        int failure = 0;
        try {
            candidate.execute(QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(c.table));
        } catch (const database::Error& error) {
            failure = error.systemError();
        }
        EXPECT_EQ(failure, c.refused ? ENOSPC : 0);
    }
}

// Restoring is the remedy for a damaged database: SQLite's lock is taken on a file whose first page
// no key opens all the same.
TEST_F(DatabaseRestore, ASoundBackupReplacesADamagedLiveDatabase)
{
    const QString sound = backup(QStringLiteral("sound.BF"), {QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('backup')")});
    quillmark::SharedConnection->close();
    testing_support::writeFileBytes(databasePath(), QByteArray(4096, 'x'));

    EXPECT_EQ(quillmark::restoreDatabase(sound, databasePath()).notConfirmed, QString());
    EXPECT_EQ(sharedCodes(), QStringList{QStringLiteral("backup")});
    EXPECT_EQ(programFiles(), (QStringList{QStringLiteral("Invoice.key"), QStringLiteral("Invoice.mdb")}));
}

// A second copy of the program in a sandbox or container sees the program folder through a bind
// mount of its own: the restore is refused all the same, and the refusal names it.
TEST_F(DatabaseRestore, AProgramThatOpenedTheDatabaseThroughABindMountRefusesTheRestoreAndIsNamed)
{
    const QString sound = backup(QStringLiteral("sound.BF"), {QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('backup')")});
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('live')"));
    const testing_support::SandboxedHolder sandboxed(folderPath(), quillmark::kDatabaseFileName);
    if (!sandboxed.unavailable().isEmpty())
        GTEST_SKIP() << sandboxed.unavailable().toStdString();

    const quillmark::RunReport report =
        quillmark::reportRestore([&] { return quillmark::restoreDatabase(sound, databasePath()); });
    EXPECT_EQ(report.outcome, quillmark::RunOutcome::Failed);
    EXPECT_TRUE(report.text.contains(sandboxed.expected().program)) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains(QString::number(sandboxed.expected().pid))) << report.text.toStdString();
    EXPECT_EQ(sharedCodes(), QStringList{QStringLiteral("live")});
}

// Where the look for the programs that still hold the old file cannot be made (here the restore's
// own mountinfo reads empty), the restore goes on under SQLite's lock, and its message says that
// they could not be looked for.
TEST_F(DatabaseRestore, WhenTheProgramsHoldingTheOldFileCannotBeLookedForTheResultSaysSo)
{
    const QString sound = backup(QStringLiteral("sound.BF"), {QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('backup')")});
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (::geteuid() != 0 || unshare.isEmpty())
        GTEST_SKIP() << "hiding a process's mountinfo needs root and util-linux's unshare";
    quillmark::SharedConnection->close();
    QProcess restore;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:quarantine_size_mb=0"));
    restore.setProcessEnvironment(environment);
    restore.start(unshare, {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("mount --make-rprivate / && mount --bind /dev/null /proc/$$/mountinfo && "
                                           "echo hidden && exec \"$0\" \"$@\""),
                            QCoreApplication::applicationDirPath() + QStringLiteral("/interrupted_run"),
                            QStringLiteral("restore"), sound, folderPath()});
    restore.closeWriteChannel();
    ASSERT_TRUE(restore.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(restore.readAllStandardOutput());
    if (!output.startsWith(QStringLiteral("hidden\n")))
        GTEST_SKIP() << "cannot hide the mountinfo: " << restore.readAllStandardError().toStdString();

    EXPECT_EQ(output, QStringLiteral("hidden\n恢复完成！\n数据恢复成功\n") + kHoldersUnchecked + u'\n');
    EXPECT_EQ(restore.exitCode(), 0);
    quillmark::OpenDbConnection(databasePath());
    EXPECT_EQ(sharedCodes(), QStringList{QStringLiteral("backup")});
}

// That line follows the outcome, also the reason a new file is not confirmed on disk, and makes the
// message a warning.
TEST(RestoreReport, SaysWhenTheProgramsHoldingTheOldFileCouldNotBeLookedFor)
{
    struct Case
    {
        QString notConfirmed;
        quillmark::RunOutcome outcome;
        QString text;
    };
    const std::vector<Case> cases = {
        {QString(), quillmark::RunOutcome::Done, QStringLiteral("数据恢复成功\n") + kHoldersUnchecked},
        {QStringLiteral("fsync: Input/output error"), quillmark::RunOutcome::NotConfirmed,
         QStringLiteral("数据已恢复，程序现在使用的是备份中的数据，但未能确认已写入磁盘；若此时断电，重新启动后可能仍是恢复前的数据。"
                        "原因：\nfsync: Input/output error\n")
             + kHoldersUnchecked},
    };
    for (const Case& c : cases) {
        const quillmark::RunReport report = quillmark::reportRestore([&] {
            quillmark::PlacedFile placed;
            placed.notConfirmed = c.notConfirmed;
            placed.oldFileHoldersUnknown = true;
            return placed;
        });
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.text, c.text);
        EXPECT_EQ(report.title, QStringLiteral("警告"));
        EXPECT_EQ(report.icon, services::MessageIcon::Warning);
    }
}

} // namespace
