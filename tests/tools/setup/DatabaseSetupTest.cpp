/*
 * Tests database installation. installDatabase writes a password file and a database encrypted
 * with that key into a folder. The tests check the database's contents, that nothing existing is
 * overwritten, that leftover files make it refuse, that failures clean up after themselves, and
 * that a run cut short can be repeated. SetupTest gives each test a temporary folder and a
 * connection, which install opens with the key read back from the folder. Of installDatabase's two
 * hooks, the first runs once the password file exists and the second before the database is
 * committed. Tests throw from them to simulate a kill, or copy the folder from them to capture an
 * interrupted state.
 */
#include "tools/setup/DatabaseSetup.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/common/mDateBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quillmark;

namespace {

// The seven rights columns of User; the administrator must hold "是" in each of them.
const QStringList kRights = {
    QStringLiteral("CanInvoice"),   QStringLiteral("CanManage"),     QStringLiteral("CanInvoiceManage"),
    QStringLiteral("CanReport"),    QStringLiteral("CanOwnerInfo"),  QStringLiteral("CanDataManage"),
    QStringLiteral("CanHalt"),
};

class SetupTest : public ::testing::Test
{
protected:
    // Fails the test at once when the temporary folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString databasePath() const { return dir.filePath(kDatabaseFileName); }

    // Installs the database, then opens the fixture's connection with the key read back from the
    // folder's password file.
    void install(const QString& adminPassword)
    {
        QString error;
        ASSERT_TRUE(setup::installDatabase(dir.path(), adminPassword, &error)) << error.toStdString();
        connection.open(databasePath(), readDbPassword(dir.path()).toUtf8());
    }

    // Counts rows by opening the whole table through a Recordset.
    int rows(const QString& table)
    {
        database::Recordset rs;
        rs.openTable(connection, table);
        return rs.recordCount();
    }

    QStringList folderEntries() const
    {
        // Includes hidden files but not "." and "..", so hidden temporary files such as ".copy-…"
        // show up.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    database::Connection connection;
};

TEST_F(SetupTest, TheFileIsEncryptedAndOpensOnlyWithItsPassword)
{
    install(QString());
    connection.close();
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A plain SQLite file starts with this header; an encrypted one must not.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    const QString password = readDbPassword(dir.path());
    // Each letter carries log2 26 ≈ 4.70 bits, so 28 letters give about 131.6 bits.
    EXPECT_EQ(password.size(), 28); // 28 letters of 26: more than 128 random bits
    for (const QChar c : password)
        EXPECT_TRUE(c >= u'A' && c <= u'Z') << password.toStdString();
    // Exactly the key file and the database remain, with no temporary file or journal left behind.
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("Invoice.key"), QStringLiteral("Invoice.mdb")}));
    // A wrong key makes open throw database::Error.
    EXPECT_THROW(connection.open(databasePath(), "AAAAAA"), database::Error);
}

TEST_F(SetupTest, ThePlainSqliteShellCannotReadTheFile)
{
    install(QString());
    connection.close();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // A missing sqlite3 shell fails this test; it is not skipped.
    ASSERT_FALSE(shell.isEmpty()) << "the sqlite3 shell is missing (deps/debian-packages.txt)";
    QProcess process;
    process.start(shell, {QStringLiteral("-batch"), databasePath(),
                          QStringLiteral("SELECT name FROM sqlite_master;")});
    // Closing stdin keeps the shell from waiting for more input.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    // The shell is given the file and a query; it must fail, list no table name and report "not a
    // database".
    EXPECT_NE(process.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains("User")) << out.toStdString();
    EXPECT_TRUE(process.readAllStandardError().contains("not a database"));
}

TEST_F(SetupTest, HasEveryTableWithOnlyTheAdministratorHoldingAllRights)
{
    // A password with non-ASCII letters and a space checks that hashing round-trips it.
    install(QStringLiteral("初始 pw"));
    EXPECT_EQ(connection.tableNames(),
              (QStringList{QStringLiteral("DailyReport"), QStringLiteral("FPDM"), QStringLiteral("FPZL"),
                           QStringLiteral("GeneralSales1_1"), QStringLiteral("Invoice"), QStringLiteral("User"),
                           QStringLiteral("YJJG"), QStringLiteral("YJWJM")}));
    for (const QString& table : connection.tableNames()) {
        // Every table except User must be empty.
        if (table != QStringLiteral("User")) {
            EXPECT_EQ(rows(table), 0) << table.toStdString();
        }
    }
    // The name is found whatever the case of its Latin letters; here it has none, so match exactly.
    database::Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM [User] WHERE UserName = ?"), {setup::kAdministratorName});
    ASSERT_EQ(rs.recordCount(), 1);
    for (const QString& right : kRights)
        EXPECT_EQ(rs.text(right), QStringLiteral("是")) << right.toStdString();
    const QString stored = rs.text(QStringLiteral("PassWord"));
    // The administrator's password is stored as a hash, which matches only the password it was
    // made from.
    EXPECT_TRUE(isStoredHash(stored));
    EXPECT_TRUE(MatchStoredPassword(stored, QStringLiteral("初始 pw")));
    // An empty password must not match once a real one is set.
    EXPECT_FALSE(MatchStoredPassword(stored, QString()));
    EXPECT_EQ(rows(QStringLiteral("User")), 1);
}

TEST_F(SetupTest, TextComparesWithoutRegardToCaseAndInvoiceHoldsBothLayouts)
{
    install(QString());
    connection.execute(QStringLiteral("INSERT INTO [User] (UserName, Password) VALUES (?, ?)"),
                       {QStringLiteral("Clerk"), QStringLiteral("x")});
    database::Recordset rs;
    // "cLERK" finds "Clerk", because text comparisons ignore the case of Latin letters.
    rs.open(connection, QStringLiteral("SELECT * FROM [User] WHERE UserName = ?"), {QStringLiteral("cLERK")});
    EXPECT_EQ(rs.recordCount(), 1);
    rs.close();

    rs.openTable(connection, QStringLiteral("Invoice"));
    const QStringList fields = {
        QStringLiteral("ID"),        QStringLiteral("FPZL"),        QStringLiteral("YJJG"),
        QStringLiteral("FPDM"),      QStringLiteral("BS"),          QStringLiteral("FS"),
        QStringLiteral("FPQH"),      QStringLiteral("FPZH"),        QStringLiteral("Dateqs"),
        QStringLiteral("Datejz"),    QStringLiteral("KPJE"),        QStringLiteral("SE"),
        QStringLiteral("NSRMC"),     QStringLiteral("SH"),          QStringLiteral("JBR"),
        QStringLiteral("WJM"),       QStringLiteral("SYYF"),        QStringLiteral("ZT"),
        QStringLiteral("DateIssue"), QStringLiteral("InvoiceCode"), QStringLiteral("InvoiceNO"),
        QStringLiteral("InvoiceState"), QStringLiteral("Payer"),    QStringLiteral("AmountCharged"),
        QStringLiteral("Issudby"),   QStringLiteral("se"),          QStringLiteral("sl"),
        QStringLiteral("PayeeNO"),
    };
    for (const QString& field : fields)
        EXPECT_TRUE(rs.hasField(field)) << field.toStdString();
    // The list has 28 names, but SE and se name one column, so the table has 27.
    EXPECT_EQ(rs.fieldCount(), fields.size() - 1); // SE and se are one field

    // A verification record keeps the per-invoice fields empty, and the other way round.
    rs.addNew();
    // WJM and KPJE are filled for the verification row; the next row fills only per-invoice
    // fields.
    rs.setValue(QStringLiteral("WJM"), QStringLiteral("20260101120000"));
    rs.setValue(QStringLiteral("KPJE"), QStringLiteral("100.50"));
    rs.update();
    rs.addNew();
    // The field is written as InvoiceNo and read back below as InvoiceNO, so field names ignore
    // case too.
    rs.setValue(QStringLiteral("InvoiceNo"), QStringLiteral("00000001"));
    rs.setValue(QStringLiteral("DateIssue"), QStringLiteral("2026-01-01T08:30:00"));
    rs.update();
    rs.close();
    // ORDER BY ID puts the verification row first.
    rs.open(connection, QStringLiteral("SELECT * FROM Invoice ORDER BY ID"));
    ASSERT_EQ(rs.recordCount(), 2);
    // The text "100.50" is stored and read back as the number 100.5.
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("KPJE")).toDouble(), 100.5);
    EXPECT_EQ(rs.text(QStringLiteral("DateIssue")), QString());
    rs.moveNext();
    EXPECT_EQ(rs.text(QStringLiteral("WJM")), QString());
    EXPECT_EQ(rs.text(QStringLiteral("InvoiceNO")), QStringLiteral("00000001"));
}

TEST_F(SetupTest, AnExistingDatabaseIsNeverOverwritten)
{
    install(QString());
    connection.close();
    QFile file(databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The file bytes and the key are captured before the second attempt, so they can be compared
    // after it.
    const QString passwordBefore = readDbPassword(dir.path());

    QString error;
    // installDatabase refuses an existing database, and so does makeDatabase on the same path,
    // even with a different key.
    EXPECT_FALSE(setup::installDatabase(dir.path(), QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(setup::makeDatabase(databasePath(), QStringLiteral("ZZZZZZ"), QString(), &error));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(readDbPassword(dir.path()), passwordBefore);
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("Invoice.key"), QStringLiteral("Invoice.mdb")}));
}

TEST_F(SetupTest, AnExistingPasswordFileIsNeverReplacedAndKeysTheNewDatabase)
{
    // A 28-letter key, the same length as a generated one.
    const QString key = QStringLiteral("KEPTKEPTKEPTKEPTKEPTKEPTKEPT");
    QString error;
    ASSERT_TRUE(setup::writeDbPasswordFile(dir.path(), key, &error)) << error.toStdString();
    // A run that fails keeps the file as well.
    EXPECT_FALSE(setup::installDatabase(dir.path(), QString(), &error, {}, [] { throw std::runtime_error("kill"); }));
    // The throwing run removed what it made but kept the password file that was there before it.
    EXPECT_EQ(folderEntries(), QStringList{kDbPasswordFileName});
    EXPECT_EQ(readDbPassword(dir.path()), key);

    // A successful run reuses the existing key instead of generating a new one.
    ASSERT_TRUE(setup::installDatabase(dir.path(), QString(), &error)) << error.toStdString();
    EXPECT_EQ(readDbPassword(dir.path()), key);
    connection.open(databasePath(), key.toUtf8());
    EXPECT_EQ(rows(QStringLiteral("User")), 1);
}

TEST_F(SetupTest, RefusesBesideTheDatabasesJournalOrWhatAnInterruptedRestoreLeft)
{
    // Each of these leftovers alone must block setup: the error names it, and the folder keeps
    // only that file.
    for (const QString& left : {QStringLiteral("Invoice.mdb.before-restore"), QStringLiteral(".copy-Ab3xYz"),
                                QStringLiteral(".copy-Ab3xYz-journal"), QStringLiteral("Invoice.mdb-journal")}) {
        SCOPED_TRACE(left.toStdString());
        QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(left));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the old data");
        file.close();
        QString error;
        EXPECT_FALSE(setup::installDatabase(folder.path(), QString(), &error));
        EXPECT_TRUE(error.contains(left)) << error.toStdString();
        // Only the leftover is present, so setup created nothing.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{left});
    }
}

TEST_F(SetupTest, AFailureLeavesNoFileBehind)
{
    QString error;
    // The nested folders do not exist, and setup fails instead of making them.
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder"));
    EXPECT_FALSE(setup::installDatabase(missingFolder, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    // An empty database password cannot key the file: the half-made file is removed.
    EXPECT_FALSE(setup::makeDatabase(databasePath(), QString(), QString(), &error));
    // Neither failure leaves any file, hidden ones included, in the fixture's folder.
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
}

TEST_F(SetupTest, NewPasswordsDiffer)
{
    // Two calls must give different passwords.
    EXPECT_NE(setup::randomDbPassword(), setup::randomDbPassword());
}

TEST_F(SetupTest, ASixLetterPasswordOfAnEarlierInstallationStillOpens)
{
    QString error;
    // A six-letter key, as earlier installations used, still keys a database made by makeDatabase.
    ASSERT_TRUE(setup::makeDatabase(databasePath(), QStringLiteral("QWERTY"), QString(), &error)) << error.toStdString();
    ASSERT_TRUE(setup::writeDbPasswordFile(dir.path(), QStringLiteral("QWERTY"), &error)) << error.toStdString();
    // Opens the database the way the program does, through the global DbPassword and
    // OpenDbConnection; both globals are cleared afterwards so later tests start clean.
    DbPassword = readDbPassword(dir.path());
    OpenDbConnection(databasePath());
    EXPECT_TRUE(SharedConnection->isOpen());
    SharedConnection.reset();
    DbPassword.clear();
}

// Copies every file of from (hidden ones included) into a new folder: the state a power loss or a
// kill at that moment would leave.
void copyFolder(const QString& from, const QString& to)
{
    // mkpath also creates any missing parent folders of the target.
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

TEST_F(SetupTest, ARunCutShortNeverLeavesADatabaseWithoutItsPasswordAndCanBeRepeated)
{
    // Where a run is stopped: afterKey picks the hook that gets the snapshot.
    struct Cut
    {
        const char* where;
        bool afterKey;
    };
    for (const Cut cut : {Cut{"after the password file", true}, Cut{"before the database is committed", false}}) {
        SCOPED_TRACE(cut.where);
        QTemporaryDir folder;
        const QString stopped = folder.filePath(QStringLiteral("stopped"));
        // The snapshot checks that the folder holds the password file but no database, then copies
        // the folder. It does not throw, so the original run still completes and must succeed.
        const auto snapshot = [&] {
            const QStringList entries = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_TRUE(entries.contains(kDbPasswordFileName)) << entries.join(u' ').toStdString();
            EXPECT_FALSE(entries.contains(kDatabaseFileName)) << entries.join(u' ').toStdString();
            copyFolder(folder.path(), stopped);
        };
        QString error;
        // When afterKey is set, the snapshot is the first hook, run once the password file exists;
        // otherwise it is the second, run before commit. The other hook is an empty SetupStepHook.
        ASSERT_TRUE(setup::installDatabase(folder.path(), QString(), &error, cut.afterKey ? snapshot : setup::SetupStepHook(),
                                           cut.afterKey ? setup::SetupStepHook() : snapshot))
            << error.toStdString();

        // Setup runs again in the folder the stopped run left, and the result opens with its key.
        ASSERT_TRUE(setup::installDatabase(stopped, QStringLiteral("pw"), &error)) << error.toStdString();
        // Any temporary database or journal caught in the snapshot must be gone, leaving only the
        // key file and the database.
        EXPECT_EQ(QDir(stopped).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("Invoice.key"), QStringLiteral("Invoice.mdb")}));
        database::Connection reopened;
        // The database must open with the key the interrupted run wrote.
        reopened.open(QDir(stopped).filePath(kDatabaseFileName), readDbPassword(stopped).toUtf8());
        EXPECT_TRUE(reopened.tableNames().contains(QStringLiteral("User")));
    }
}

TEST_F(SetupTest, AFailedRunRemovesItsPasswordFileTemporaryDatabaseAndJournal)
{
    bool journalSeen = false;
    // Records whether a "-journal" file exists before throwing, which shows this hook runs while
    // the database's transaction is still open.
    const auto failBeforeCommit = [&] {
        for (const QString& name : folderEntries())
            journalSeen = journalSeen || name.endsWith(QStringLiteral("-journal"));
        throw std::runtime_error("power loss");
    };
    QString error;
    EXPECT_FALSE(setup::installDatabase(dir.path(), QString(), &error, {}, failBeforeCommit));
    EXPECT_TRUE(journalSeen);
    // After the throw, the password file, the temporary database and its journal are all gone.
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
    EXPECT_FALSE(error.isEmpty());

    // A throw from the first hook, right after the password file is written, also leaves the
    // folder empty, because this run made that file itself.
    EXPECT_FALSE(setup::installDatabase(dir.path(), QString(), &error, [] { throw std::runtime_error("kill"); }));
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(u' ').toStdString();
}

TEST_F(SetupTest, TheToolReadsTheAdministratorPasswordFromStandardInput)
{
    // The quillmark-setup program must sit beside the test binary.
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/quillmark-setup");
    ASSERT_TRUE(QFile::exists(tool));
    QProcess process;
    process.start(tool, {QStringLiteral("--dir"), dir.path(), QStringLiteral("--password-stdin")});
    // One line on stdin; the trailing newline does not become part of the password, as the match
    // against "from stdin" shows.
    process.write("from stdin\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    connection.open(databasePath(), readDbPassword(dir.path()).toUtf8());
    database::Recordset rs;
    rs.openTable(connection, QStringLiteral("User"));
    EXPECT_TRUE(MatchStoredPassword(rs.text(QStringLiteral("Password")), QStringLiteral("from stdin")));

    // A second run refuses, and says so.
    process.start(tool, {QStringLiteral("--dir"), dir.path()});
    ASSERT_TRUE(process.waitForFinished(60000));
    // The second run, in a folder that already holds the database, must exit with a non-zero code.
    EXPECT_NE(process.exitCode(), 0);
}

} // namespace
