/*
 * Tests how the shared database connection is opened. OpenDbConnection(path) reads the global
 * DbPassword, opens or reopens the one shared Connection object, records a connection string head
 * and adds any shipped indexes the file lacks. Each test starts from a fresh encrypted file built
 * by setup::makeDatabase in a temporary directory. The fixture wipes the shared globals
 * afterwards, so no connection or password carries over into the next test. The cases cover a good
 * open, reopening over unfinished work, refused passwords, missing files, foreign contents, index
 * repair, and the password file written beside the database.
 */
#include "quillmark/common/DbPasswordFile.h"
#include "tests/support/FileBytes.h"
#include "quillmark/common/ShippedSchema.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

#include "platform/database/DatabaseError.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace quillmark;

namespace {

// Every file in these tests is made and opened with this password, and the tests check that it
// never shows up in connection text or error messages.
const QString kPassword = QStringLiteral("KEYABC");

// A database made by the setup library, and a clean shared state around each test.
class SharedConnectionTest : public ::testing::Test
{
protected:
    // Builds a fresh database under the program's file name and sets the global DbPassword that
    // OpenDbConnection reads. An assert failure here stops the test before any open.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(kDatabaseFileName);
        QString error;
        ASSERT_TRUE(setup::makeDatabase(path, kPassword, QString(), &error)) << error.toStdString();
        DbPassword = kPassword;
    }

    // Resets the shared recordset before the connection it reads through, then clears the password
    // and connection text, so the next test starts with no connection at all.
    void TearDown() override
    {
        SharedRecordset.reset();
        SharedConnection.reset();
        DbPassword.clear();
        ConnectionStringHead.clear();
    }

    // Counts the rows of the User table through the shared connection, so callers must have opened
    // it first.
    int userRows()
    {
        database::Recordset rs;
        rs.openTable(*SharedConnection, QStringLiteral("User"));
        return rs.recordCount();
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(SharedConnectionTest, OpensTheFileWithThePasswordAndKeepsItOutOfTheConnectionText)
{
    OpenDbConnection(path);
    ASSERT_TRUE(SharedConnection && SharedConnection->isOpen());
    EXPECT_EQ(SharedConnection->path(), path);
    // The test expects a freshly made file to hold exactly one User row, which shows the open
    // reached the program's real tables.
    EXPECT_EQ(userRows(), 1);
    EXPECT_TRUE(ConnectionStringHead.endsWith(QStringLiteral("Data Source=") + path));
    EXPECT_FALSE(ConnectionStringHead.contains(kPassword));
}

TEST_F(SharedConnectionTest, ReopeningClosesThePreviousConnection)
{
    OpenDbConnection(path);
    database::Connection* first = SharedConnection.get();
    // Unfinished work holds the file's write lock while the first connection stays open.
    SharedConnection->execute(QStringLiteral("SAVEPOINT pending"));
    // This row stays uncommitted inside the savepoint. If reopening left the first session alive,
    // the later insert or the count of one below would fail.
    SharedConnection->execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES (?)"), {QStringLiteral("1")});

    OpenDbConnection(path);
    EXPECT_EQ(SharedConnection.get(), first); // the same connection object, opened again
    EXPECT_TRUE(SharedConnection->isOpen());
    // The write succeeds, so no other connection holds the lock; the unfinished row is gone.
    EXPECT_EQ(SharedConnection->execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES (?)"),
                                        {QStringLiteral("2")}),
              1);
    database::Recordset rs;
    rs.open(*SharedConnection, QStringLiteral("SELECT FPDM FROM FPDM"));
    // Only the row written after the reopen is left, so the pending savepoint ended when the first
    // session closed.
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("FPDM")), QStringLiteral("2"));
}

TEST_F(SharedConnectionTest, AFailedOpenReachesTheCallerAndLeavesTheConnectionClosed)
{
    struct Case
    {
        const char* name;
        QString password;
        QString file;
    };
    // Each case first opens the good file so a connection is open, then tries a bad open. The bad
    // open must throw and leave the shared connection closed, not still on the earlier file. The
    // missing file uses the right password, so its failure can come only from the path.
    const Case cases[] = {
        {"empty password", QString(), path},
        {"wrong password", QStringLiteral("KEYABD"), path},
        {"missing file", kPassword, dir.filePath(QStringLiteral("other.mdb"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good password is restored each round, because the previous case left a bad one in
        // the global.
        DbPassword = kPassword;
        OpenDbConnection(path);
        DbPassword = c.password;
        try {
            OpenDbConnection(c.file);
            // Reaching this line means the bad open returned normally, which counts as a failure.
            ADD_FAILURE() << "the open succeeded";
        } catch (const database::Error& error) {
            // The error text may say anything except the password.
            EXPECT_FALSE(error.text().contains(kPassword));
        }
        EXPECT_FALSE(SharedConnection->isOpen());
    }
}

TEST_F(SharedConnectionTest, AFileWithoutTheProgramsTablesIsRefusedAndLeftAsItIs)
{
    // An encrypted database keyed with the right password but holding other tables.
    const QString otherSchema = dir.filePath(QStringLiteral("other-schema.mdb"));
    // An empty file opened with a key becomes a new encrypted database. It then gets a User table
    // holding only UserName, without the program's other tables and columns.
    testing_support::writeFileBytes(otherSchema, QByteArray());
    {
        database::Connection connection;
        connection.open(otherSchema, kPassword.toUtf8());
        connection.execute(QStringLiteral("CREATE TABLE \"User\" (UserName TEXT)"));
    }
    struct Case
    {
        const char* name;
        QString file;
        QByteArray content; // written first unless the file is the prepared one
    };
    // OpenDbConnection must refuse all three files: zero bytes, a single byte that is no database,
    // and a valid encrypted database with the wrong tables.
    const Case cases[] = {
        {"empty file", dir.filePath(QStringLiteral("empty.mdb")), QByteArray()},
        {"one byte", dir.filePath(QStringLiteral("one.mdb")), QByteArray("x")},
        {"other tables", otherSchema, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prepared database is skipped here, because writing bytes over it would destroy its
        // tables.
        if (c.file != otherSchema)
            testing_support::writeFileBytes(c.file, c.content);
        const QByteArray before = testing_support::readFileBytes(c.file);
        DbPassword = kPassword;
        EXPECT_THROW(OpenDbConnection(c.file), database::Error);
        // After a refusal the shared connection object must still exist, only closed.
        ASSERT_TRUE(SharedConnection);
        EXPECT_FALSE(SharedConnection->isOpen());
        // Matching bytes before and after show that the refused open wrote nothing, not even a
        // schema into the empty file.
        EXPECT_EQ(testing_support::readFileBytes(c.file), before);
    }
    OpenDbConnection(path); // the real file still opens
    EXPECT_TRUE(SharedConnection->isOpen());
}

// The indexes a database holds: name to (statement, root page), so a rebuilt index shows.
std::map<QString, QPair<QString, qint64>> indexesOf(database::Connection& connection)
{
    database::Recordset rows;
    // Indexes with a NULL statement are the ones SQLite makes by itself for keys and unique
    // constraints, so only declared indexes are compared.
    rows.open(connection, QStringLiteral("SELECT name, sql, rootpage FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
    std::map<QString, QPair<QString, qint64>> indexes;
    for (; !rows.eof(); rows.moveNext())
        indexes[rows.text(QStringLiteral("name"))] = {rows.text(QStringLiteral("sql")), rows.value(2).toLongLong()};
    return indexes;
}

TEST_F(SharedConnectionTest, OpeningAddsTheShippedIndexesAFileLacksAndLeavesTheOthers)
{
    // These are the statements every file is expected to hold after opening, compared as a set.
    const QStringList shipped = shippedIndexStatements();
    const struct
    {
        const char* name;
        QStringList dropped; // indexes removed from a fresh file, as a file made before them lacks them
    } cases[] = {
        {"made before the type and code indexes", {QStringLiteral("InvoiceByType"), QStringLiteral("InvoiceByCode")}},
        {"lacking one", {QStringLiteral("InvoiceByCode")}},
        {"holding every index", {}},
    };
    // Gives the files the names made1.mdb, made2.mdb and made3.mdb, so each case starts from its
    // own fresh database.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("made%1.mdb").arg(++made));
        QString error;
        ASSERT_TRUE(setup::makeDatabase(file, kPassword, QString(), &error)) << error.toStdString();
        std::map<QString, QPair<QString, qint64>> before;
        {
            database::Connection connection;
            connection.open(file, kPassword.toUtf8());
            for (const QString& name : c.dropped)
                connection.execute(QStringLiteral("DROP INDEX \"%1\"").arg(name));
            before = indexesOf(connection);
        }
        // These bytes are read after the private connection closed, so they are the file as
        // OpenDbConnection will find it.
        const QByteArray bytesBefore = testing_support::readFileBytes(file);

        OpenDbConnection(file);
        const auto after = indexesOf(*SharedConnection);
        SharedConnection->close();

        QStringList statements;
        for (const auto& [name, index] : after)
            statements << index.first;
        // After opening, the declared index statements must equal the shipped list, no more and no
        // fewer.
        EXPECT_EQ(QSet<QString>(statements.begin(), statements.end()), QSet<QString>(shipped.begin(), shipped.end()));
        // An index that was already present keeps both its statement and its root page, so it was
        // left in place rather than dropped and made again.
        for (const auto& [name, index] : before) {
            ASSERT_TRUE(after.count(name)) << name.toStdString();
            EXPECT_EQ(after.at(name), index) << name.toStdString(); // the same index, not made again
        }
        for (const QString& name : c.dropped)
            EXPECT_TRUE(after.count(name)) << name.toStdString();
        // When no index was missing, opening must not change a single byte of the file.
        if (c.dropped.isEmpty()) {
            EXPECT_EQ(testing_support::readFileBytes(file), bytesBefore);
        }
    }
}

TEST_F(SharedConnectionTest, ThePasswordFileIsReadBackAndOnlyItsOwnerMayReadIt)
{
    EXPECT_EQ(readDbPassword(dir.path()), QString()); // no file yet
    QString error;
    // The setup library writes the password file into the directory, and readDbPassword must
    // return the same text.
    ASSERT_TRUE(setup::writeDbPasswordFile(dir.path(), kPassword, &error)) << error.toStdString();
    EXPECT_EQ(readDbPassword(dir.path()), kPassword);
    const QFileInfo info(dir.filePath(kDbPasswordFileName));
    // Any group or other permission bit counts as a failure, and the owner must keep read and
    // write.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther
                                            | QFileDevice::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(info.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

} // namespace
