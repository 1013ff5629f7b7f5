// The restore on its own, without its window: what it throws, what it leaves open, and which
// databases it takes for a backup of this installation.
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "tests/support/FileBytes.h"

#include "platform/database/DatabaseCopy.h"
#include "quillmark/admin/DatabaseRestore.h"
#include "quillmark/common/SharedQuery.h"
#include "tools/setup/DatabaseSetup.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <vector>

namespace {

using testing_support::readFileBytes;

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

} // namespace
