/*
 * Exercises the database layer end to end against a keyed database file in a temporary directory:
 * Connection opens, runs scripts and statements and hosts user functions, Recordset reads, pages
 * and writes back rows, Statement steps a query directly, and Transaction scopes work. Each test
 * gets a fresh fixture whose SetUp opens the file and creates the tables before the test body
 * runs. Failures are expected as thrown database::Error, collected through errorOf so a missing
 * throw is reported without stopping the test. Helpers fill the Items table inside a committed
 * transaction and count its rows through a Recordset.
 */
#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Recordset.h"
#include "platform/database/Statement.h"
#include "platform/database/Transaction.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using database::Connection;
using database::Error;
using database::Recordset;
using database::Statement;
using database::Transaction;

namespace {

// Key every fixture database is opened with; the open test checks that no error text ever carries
// it, in any letter case.
const QByteArray kKey = "QWERTY";

// A keyed database with one table of items and one table without a key column.
class KeyedDatabase : public ::testing::Test
{
protected:
    // Runs before each test, so every test starts from an open connection holding both empty
    // tables.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("test.db"));
        QFile empty(path);
        // Open is expected never to create a file (see the missing-file case below), so an empty
        // file is made first; opening it with kKey then succeeds and the script adds the tables.
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        connection.open(path, kKey);
        // Name uses NOCASE collation, which lets a WHERE on Name match text in another case. Plain
        // has no key column, so its rows cannot be written back.
        connection.executeScript(QStringLiteral(
            "CREATE TABLE Items (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT COLLATE NOCASE, "
            "Amount REAL, Day TEXT);"
            "CREATE TABLE Plain (Name TEXT);"));
    }

    // Inserts rows named "item 1" to "item N" with Amount equal to their number, so later queries
    // can pick rows by Amount. All inserts sit in one transaction, committed only after the loop.
    void addItems(int count)
    {
        Transaction transaction(connection);
        for (int i = 1; i <= count; ++i)
            connection.execute(QStringLiteral("INSERT INTO Items (Name, Amount) VALUES (?, ?)"),
                               {QStringLiteral("item %1").arg(i), i});
        transaction.commit();
    }

    // Counts rows through a full Recordset read rather than count(*), so it also goes through
    // Recordset's own counting.
    int itemCount()
    {
        Recordset rs;
        rs.open(connection, QStringLiteral("SELECT * FROM Items"));
        return rs.recordCount();
    }

    QTemporaryDir dir;
    QString path;
    Connection connection;
};

// Runs f, which must throw database::Error, and returns the error's text.
template <typename F>
QString errorOf(F f)
{
    // Only database::Error is caught; any other exception propagates and fails the test.
    try {
        f();
    } catch (const Error& error) {
        return error.text();
    }
    // A non-fatal failure, so callers that ignore the returned text still see the test fail when
    // nothing was thrown.
    ADD_FAILURE() << "no database::Error was thrown";
    return QString();
}

TEST_F(KeyedDatabase, OpenFailsAtOnceWithAReportableTextThatNeverHoldsThePassword)
{
    // The fixture connection is closed first and reopened at the end to show that the failed
    // attempts left the keyed file usable and unchanged.
    connection.close();
    QFile notADatabase(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
    notADatabase.write("just some text, long enough to look like a page of something ..........");
    notADatabase.close();

    struct Case
    {
        const char* name;
        QString file;
        QByteArray key;
    };
    // Each case must fail at open, leave the connection closed and name the file in its error
    // text.
    const Case cases[] = {
        {"wrong password", path, "WRONGPASS"},
        {"password differing in case", path, "qwerty"},
        {"empty password", path, ""},
        {"missing file", dir.filePath(QStringLiteral("missing.db")), kKey},
        {"not a database", notADatabase.fileName(), kKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection other;
        const QString text = errorOf([&] { other.open(c.file, c.key); });
        EXPECT_FALSE(other.isOpen());
        EXPECT_TRUE(text.contains(c.file)) << text.toStdString();
        if (!c.key.isEmpty()) {
            // The check ignores case, so the "qwerty" case also proves the text holds neither
            // spelling of the key.
            EXPECT_FALSE(text.contains(QString::fromLatin1(c.key), Qt::CaseInsensitive)) << text.toStdString();
        }
    }
    // The missing-file case must not leave a file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.db")))) << "open must never create a file";

    connection.open(path, kKey);
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.tableNames(), (QStringList{QStringLiteral("Items"), QStringLiteral("Plain")}));
}

TEST_F(KeyedDatabase, OpenIsRefusedWhileOpen)
{
    // A second open on an open connection throws, and the first session stays open.
    errorOf([&] { connection.open(path, kKey); });
    EXPECT_TRUE(connection.isOpen());
}

TEST_F(KeyedDatabase, MissingTablesAndBadStatementsFailWithAnError)
{
    Recordset rs;
    // The error from opening a missing table names that table.
    EXPECT_TRUE(errorOf([&] { rs.openTable(connection, QStringLiteral("Nothing")); }).contains(u"Nothing"));
    errorOf([&] { rs.open(connection, QStringLiteral("SELECT * FROM Nothing")); });
    errorOf([&] { connection.execute(QStringLiteral("DELETE FROM Nothing")); });
    EXPECT_FALSE(rs.isOpen());
    // A second statement after the first is refused, not run.
    errorOf([&] { connection.execute(QStringLiteral("DELETE FROM Items; DROP TABLE Plain")); });
    // A placeholder with no value bound is refused rather than run with NULL.
    errorOf([&] { connection.execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {}); });
    // Shows the DROP in the refused two-statement string never ran.
    EXPECT_TRUE(connection.tableNames().contains(QStringLiteral("Plain")));
    // A closing semicolon or comment is no second statement.
    EXPECT_EQ(connection.execute(QStringLiteral("DELETE FROM Items; -- all of them\n")), 0);
}

TEST_F(KeyedDatabase, TableByNameIsMatchedAgainstTheSchemaWithoutRegardToCase)
{
    addItems(2);
    Recordset rs;
    rs.openTable(connection, QStringLiteral("iTEMS"));
    EXPECT_EQ(rs.recordCount(), 2);
    rs.close();
    // openTable matches the name against the schema, so a name carrying quotes and a second
    // statement finds no table and runs nothing.
    errorOf([&] { rs.openTable(connection, QStringLiteral("Items\"; DROP TABLE \"Plain")); });
    EXPECT_TRUE(connection.tableNames().contains(QStringLiteral("Plain")));
}

TEST_F(KeyedDatabase, ValuesWithQuotesAndSqlAreStoredAsTheyAre)
{
    const QStringList values = {
        QStringLiteral("O'Brien"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("x'); DROP TABLE Items; --"),
        QStringLiteral("[User]"),
        QStringLiteral("中文 '引号'"),
    };
    for (const QString& value : values)
        EXPECT_EQ(connection.execute(QStringLiteral("INSERT INTO Items (Name) VALUES (?)"), {value}), 1);
    for (const QString& value : values) {
        Recordset rs;
        rs.open(connection, QStringLiteral("SELECT Name FROM Items WHERE Name = ?"), {value});
        ASSERT_EQ(rs.recordCount(), 1) << value.toStdString();
        EXPECT_EQ(rs.text(QStringLiteral("Name")), value);
    }
    // One row per value, so the injection-like value dropped nothing.
    EXPECT_EQ(itemCount(), values.size());
}

TEST_F(KeyedDatabase, FieldsAndTextAreFoundWithoutRegardToCase)
{
    connection.execute(QStringLiteral("INSERT INTO Items (Name, Amount) VALUES (?, ?)"), {QStringLiteral("Apple"), 1.5});
    Recordset rs;
    // The table and column names in the SQL differ in case from the schema. "aPPLE" matches
    // "Apple" through the NOCASE collation on Name.
    rs.open(connection, QStringLiteral("select * from items where NAME = ?"), {QStringLiteral("aPPLE")});
    ASSERT_EQ(rs.recordCount(), 1);
    for (const QString& field : {QStringLiteral("name"), QStringLiteral("NAME"), QStringLiteral("Name")})
        EXPECT_EQ(rs.text(field), QStringLiteral("Apple"));
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("amount")).toDouble(), 1.5);
    EXPECT_EQ(rs.text(QStringLiteral("Day")), QString()); // NULL reads as ""
    // A NULL column reads as an invalid QVariant through value(), which is how it is told apart
    // from an empty string.
    EXPECT_FALSE(rs.value(QStringLiteral("Day")).isValid());
    // A field name not in the result throws rather than returning an empty value.
    errorOf([&] { rs.value(QStringLiteral("Missing")); });
}

TEST_F(KeyedDatabase, EveryKindOfValueReadsBackInAnyColumnOrder)
{
    Recordset rs;
    // Columns are read back in a different order from the SELECT. big has magnitude 2^53 + 1,
    // which a double cannot hold exactly, so it checks that integers come back as 64-bit values.
    rs.open(connection, QStringLiteral("SELECT ? AS t1, 1 AS i, 2.5 AS r, '' AS empty, NULL AS n, "
                                       "x'00ff41' AS b, ? AS t2, -9007199254740993 AS big"),
            {QStringLiteral("中文 text"), QStringLiteral("last")});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("big")).toLongLong(), -9007199254740993LL);
    EXPECT_EQ(rs.value(QStringLiteral("t2")).toString(), QStringLiteral("last"));
    // The blob keeps its leading zero byte, giving all three bytes.
    EXPECT_EQ(rs.value(QStringLiteral("b")).toByteArray(), QByteArray("\x00\xff\x41", 3));
    EXPECT_FALSE(rs.value(QStringLiteral("n")).isValid());
    EXPECT_EQ(rs.value(QStringLiteral("empty")).toString(), QString());
    // The empty string stays a valid value, unlike the NULL column n.
    EXPECT_TRUE(rs.value(QStringLiteral("empty")).isValid());
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("r")).toDouble(), 2.5);
    EXPECT_EQ(rs.value(QStringLiteral("i")).toLongLong(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("t1")).toString(), QStringLiteral("中文 text"));
}

TEST_F(KeyedDatabase, AStatementReadsEveryValueAsARecordSetDoes)
{
    const QString sql = QStringLiteral("SELECT ?, 1, 2.5, '', NULL, x'00ff41', ?, -9007199254740993");
    // QStringLiteral keeps the embedded NUL, so the first value is 2 + 1 + 4 = 7 characters long.
    const QVariantList values{QStringLiteral("中文\0text"), QStringLiteral("9\0")};
    Recordset rs;
    rs.open(connection, sql, values);
    // A Statement built on the raw handle with the same SQL and bound values must yield the same
    // value and the same type, column by column, as the Recordset.
    Statement statement(connection.handle(), sql);
    statement.bind(values);
    ASSERT_TRUE(statement.step());
    for (int column = 0; column < 8; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(statement.value(column), rs.value(column));
        EXPECT_EQ(statement.value(column).typeId(), rs.value(column).typeId());
    }
    EXPECT_EQ(statement.value(0).toString().size(), 7); // a NUL ends no text
}

// The function returns a value chosen by the type it sees: a double is doubled, a 64-bit integer
// becomes a QDate whose day is that integer, and any other valid value becomes its type name and
// text, with bytes shown in hex.
TEST_F(KeyedDatabase, AFunctionSeesEachValueAsARecordSetReadsItAndItsResultIsStoredAsABoundValueIs)
{
    // The value's type and text, and a result of each stored kind chosen by the value.
    connection.defineFunction(QStringLiteral("Seen"), [](const QVariant& value) -> QVariant {
        if (value.toString() == QStringLiteral("fail"))
            throw std::runtime_error("cannot read fail");
        const bool bytes = value.typeId() == QMetaType::QByteArray;
        const QString seen = QString::fromLatin1(value.typeName()) + u':'
                             + (bytes ? QString::fromLatin1(value.toByteArray().toHex()) : value.toString());
        if (value.typeId() == QMetaType::Double)
            return value.toDouble() * 2;
        if (value.typeId() == QMetaType::LongLong)
            return QDate(2026, 12, value.toInt());
        return value.isValid() ? QVariant(seen) : QVariant();
    });
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT Seen(?) AS t, Seen(17) AS i, Seen(2.5) AS r, Seen(NULL) AS n, "
                                       "Seen(x'00ff41') AS b, typeof(Seen(NULL)) AS nullType, "
                                       "typeof(Seen(17)) AS dateType, typeof(Seen(1.5)) AS realType"),
            {QStringLiteral("中文\0text")});
    ASSERT_EQ(rs.recordCount(), 1);
    // The bound text reaches the function as a QString, NUL and all.
    EXPECT_EQ(rs.text(QStringLiteral("t")), QStringLiteral("QString:中文\0text"));
    EXPECT_EQ(rs.text(QStringLiteral("i")), QStringLiteral("2026-12-17"));
    EXPECT_EQ(rs.value(QStringLiteral("r")).toDouble(), 5.0);
    EXPECT_FALSE(rs.value(QStringLiteral("n")).isValid());
    EXPECT_EQ(rs.text(QStringLiteral("b")), QStringLiteral("QByteArray:00ff41"));
    EXPECT_EQ(rs.text(QStringLiteral("nullType")), QStringLiteral("null"));
    // typeof shows the QDate result of Seen(17) is stored as text and the doubled 1.5 as real,
    // while the NULL result stays null.
    EXPECT_EQ(rs.text(QStringLiteral("dateType")), QStringLiteral("text"));
    EXPECT_EQ(rs.text(QStringLiteral("realType")), QStringLiteral("real"));

    // A function that throws fails its statement with its text.
    EXPECT_EQ(errorOf([&] { connection.execute(QStringLiteral("SELECT Seen('fail')")); }),
              QStringLiteral("cannot read fail"));
    // The first definition of a name stays, whatever the case of a later one.
    connection.defineFunction(QStringLiteral("SEEN"), [](const QVariant&) { return QVariant(0); });
    rs.close();
    rs.open(connection, QStringLiteral("SELECT seen(1.5) AS r"));
    // seen(1.5) still gives 3.0, so the later "SEEN" definition did not replace the first.
    EXPECT_EQ(rs.value(QStringLiteral("r")).toDouble(), 3.0);
    // A closed connection defines nothing, and a reopened one has none of its earlier functions.
    connection.close();
    // Defining a function on a closed connection throws.
    errorOf([&] { connection.defineFunction(QStringLiteral("Seen"), [](const QVariant& v) { return v; }); });
    connection.open(path, kKey);
    // After reopening, the function is gone, and the error text is the "no such function" message
    // naming it.
    EXPECT_EQ(errorOf([&] { connection.execute(QStringLiteral("SELECT Seen(1)")); }),
              QStringLiteral("no such function: Seen"));
}

// With no rows, the position is both before the first and after the last row, and any move, read
// or page jump throws.
TEST_F(KeyedDatabase, EmptyResultIsAtBothEndsWithCountZero)
{
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM Items"));
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.pageCount(), 0);
    EXPECT_EQ(rs.absolutePage(), Recordset::PositionUnknown);
    errorOf([&] { rs.moveNext(); });
    errorOf([&] { rs.value(QStringLiteral("Name")); });
    errorOf([&] { rs.setAbsolutePage(1); });
}

TEST_F(KeyedDatabase, WalkingVisitsEveryRowInOrderThenReachesTheEnd)
{
    addItems(3);
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    QStringList seen;
    // moveFirst then moveNext until eof visits rows in the query's ORDER BY ID order.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        seen.append(rs.text(QStringLiteral("Name")));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("item 1"), QStringLiteral("item 2"), QStringLiteral("item 3")}));
    // Moving past eof throws, but movePrevious from eof returns to the last row.
    errorOf([&] { rs.moveNext(); });
    rs.movePrevious();
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("item 3"));
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    // Moving back from the first row gives bof, which absolutePage reports as PositionBof.
    EXPECT_EQ(rs.absolutePage(), Recordset::PositionBof);
}

TEST_F(KeyedDatabase, PagingIsArithmeticOnTheRecordCount)
{
    struct Case
    {
        int records, pageSize, pages;
    };
    // Each case is records, page size and expected pages, that is records / size rounded up; for
    // example 21 records at 18 per page give 2 pages.
    const Case cases[] = {{1, 10, 1}, {18, 18, 1}, {19, 18, 2}, {21, 18, 2}, {36, 18, 2}, {37, 18, 3}, {5, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, page size " << c.pageSize);
        // Items is emptied each round so the record count is exactly c.records.
        connection.execute(QStringLiteral("DELETE FROM Items"));
        addItems(c.records);
        Recordset rs;
        rs.open(connection, QStringLiteral("SELECT * FROM Items ORDER BY ID"));
        rs.setPageSize(c.pageSize);
        EXPECT_EQ(rs.pageCount(), c.pages);
        rs.setAbsolutePage(c.pages);
        EXPECT_EQ(rs.absolutePage(), c.pages);
        // The last page starts at row (pages - 1) * size + 1 and holds the rest.
        const int firstRow = (c.pages - 1) * c.pageSize + 1;
        int rowsOnPage = 0;
        for (; !rs.eof(); rs.moveNext())
            ++rowsOnPage;
        EXPECT_EQ(rowsOnPage, c.records - firstRow + 1);
        // Walking off the last page leaves the position at PositionEof.
        EXPECT_EQ(rs.absolutePage(), Recordset::PositionEof);
        // Pages run from 1 to pageCount; both the page past the end and page 0 throw.
        errorOf([&] { rs.setAbsolutePage(c.pages + 1); });
        errorOf([&] { rs.setAbsolutePage(0); });
    }
}

TEST_F(KeyedDatabase, AbsolutePageMovesToTheFirstRowOfThePage)
{
    addItems(21);
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    // The default page size is 10 before any setPageSize.
    EXPECT_EQ(rs.pageSize(), 10);
    rs.setPageSize(18);
    rs.setAbsolutePage(2);
    // Page 2 at size 18 starts at row 19, which is "item 19" since rows are ordered by ID.
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("item 19"));
    rs.setAbsolutePage(1);
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("item 1"));
    // A page size of zero throws.
    errorOf([&] { rs.setPageSize(0); });
}

TEST_F(KeyedDatabase, AddUpdateAndDeleteAreWrittenBackThroughTheKey)
{
    Recordset rs;
    rs.openTable(connection, QStringLiteral("Items"));
    // addNew starts a new row; update inserts it, after which the new key in ID can be read.
    rs.addNew();
    rs.setValue(QStringLiteral("name"), QStringLiteral("new 'one'"));
    // Amount is given as text "12.50" and reads back as the double 12.5 through the column's REAL
    // type.
    rs.setValue(QStringLiteral("Amount"), QStringLiteral("12.50"));
    rs.setValue(QStringLiteral("Day"), QDate(2026, 1, 2));
    rs.update();
    const QVariant id = rs.value(QStringLiteral("ID"));
    EXPECT_TRUE(id.isValid());
    EXPECT_EQ(rs.recordCount(), 1);
    rs.close();

    rs.open(connection, QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {id});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("new 'one'"));
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("Amount")).toDouble(), 12.5);
    EXPECT_EQ(rs.text(QStringLiteral("Day")), QStringLiteral("2026-01-02"));
    // Editing a row opened by a WHERE query is written back through its ID key.
    rs.setValue(QStringLiteral("Name"), QStringLiteral("changed"));
    rs.update();
    rs.close();

    // The key column need not come first in the select list for deleteCurrent to find the row.
    rs.open(connection, QStringLiteral("SELECT Name, ID FROM Items"));
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("changed"));
    rs.deleteCurrent();
    rs.close();
    EXPECT_EQ(itemCount(), 0);
}

TEST_F(KeyedDatabase, APendingChangeIsWrittenOnMoveAndDroppedOnCancel)
{
    addItems(2);
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    rs.setValue(QStringLiteral("Name"), QStringLiteral("kept"));
    // Moving to the next row writes the pending change to row one first.
    rs.moveNext();
    rs.setValue(QStringLiteral("Name"), QStringLiteral("dropped"));
    // cancelUpdate drops the pending change and restores the value read from the database.
    rs.cancelUpdate();
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("item 2"));
    rs.close();
    rs.open(connection, QStringLiteral("SELECT Name FROM Items ORDER BY ID"));
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("kept"));
    rs.moveNext();
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("item 2"));
}

TEST_F(KeyedDatabase, DeletingWhileWalkingGoesOnWithTheFollowingRow)
{
    addItems(4);
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    QStringList visited;
    // "item 1", "item 2" and "item 4" are deleted; after each delete moveNext goes on to the row
    // that followed, so all four rows are still visited once.
    while (!rs.eof()) {
        const QString name = rs.text(QStringLiteral("Name"));
        visited.append(name);
        if (name != QStringLiteral("item 3"))
            rs.deleteCurrent();
        rs.moveNext();
    }
    EXPECT_EQ(visited.size(), 4);
    // The record count drops with each delete, from 4 to 1.
    EXPECT_EQ(rs.recordCount(), 1);
    rs.close();
    rs.open(connection, QStringLiteral("SELECT Name FROM Items"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("Name")), QStringLiteral("item 3"));
}

TEST_F(KeyedDatabase, RowsWithoutOneTablesKeyCannotBeChanged)
{
    addItems(2);
    connection.execute(QStringLiteral("INSERT INTO Plain (Name) VALUES ('x')"));
    // None of these results holds one table's key alongside its columns: an aggregate, a column
    // without ID, a table with no key, and a join of two tables.
    const QString queries[] = {
        QStringLiteral("SELECT count(*) AS N FROM Items"),
        QStringLiteral("SELECT Name FROM Items"),
        QStringLiteral("SELECT * FROM Plain"),
        QStringLiteral("SELECT a.ID, b.Name FROM Items a, Plain b"),
    };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        Recordset rs;
        rs.open(connection, sql);
        // A change can be staged on the last column, but update and deleteCurrent both throw;
        // cancelUpdate clears the staged change between them.
        rs.setValue(rs.fieldName(rs.fieldCount() - 1), QStringLiteral("changed"));
        errorOf([&] { rs.update(); });
        rs.cancelUpdate();
        errorOf([&] { rs.deleteCurrent(); });
    }
    // Both Items rows survive every refused write.
    EXPECT_EQ(itemCount(), 2);
}

TEST_F(KeyedDatabase, ChangingARowThatWasDeletedMeanwhileFails)
{
    addItems(1);
    Recordset rs;
    rs.open(connection, QStringLiteral("SELECT * FROM Items"));
    // The row is deleted behind the open Recordset, so writing back through its key finds nothing
    // and throws.
    connection.execute(QStringLiteral("DELETE FROM Items"));
    rs.setValue(QStringLiteral("Name"), QStringLiteral("gone"));
    errorOf([&] { rs.update(); });
    rs.cancelUpdate();
    errorOf([&] { rs.deleteCurrent(); });
    EXPECT_EQ(itemCount(), 0);
}

TEST_F(KeyedDatabase, ExecuteReturnsTheRowsItChanged)
{
    addItems(5);
    // Amounts are 1 to 5; Amount > 2 matches 3, 4 and 5, so 3 rows change.
    EXPECT_EQ(connection.execute(QStringLiteral("UPDATE Items SET Amount = ? WHERE Amount > ?"), {0, 2}), 3);
    EXPECT_EQ(connection.execute(QStringLiteral("DELETE FROM Items WHERE Name = ?"), {QStringLiteral("none")}), 0);
}

TEST_F(KeyedDatabase, ATransactionKeepsItsWorkOnlyWhenCommitted)
{
    {
        Transaction transaction(connection);
        // addItems commits its own transaction, but the outer one is never committed, so its
        // destructor discards the inserts and the count falls back to 0.
        addItems(2); // a nested transaction, committed inside the outer one
        EXPECT_EQ(itemCount(), 2);
    }
    EXPECT_EQ(itemCount(), 0);
    {
        Transaction transaction(connection);
        addItems(2);
        transaction.commit();
    }
    EXPECT_EQ(itemCount(), 2);
    {
        Transaction outer(connection);
        connection.execute(QStringLiteral("DELETE FROM Items WHERE Amount = 1"));
        {
            Transaction inner(connection);
            connection.execute(QStringLiteral("DELETE FROM Items"));
        }
        outer.commit();
    }
    EXPECT_EQ(itemCount(), 1);
}

TEST_F(KeyedDatabase, AClosedConnectionAndRecordsetRefuseWork)
{
    Recordset rs;
    // A Recordset that was never opened throws on reads and moves.
    errorOf([&] { rs.recordCount(); });
    errorOf([&] { rs.moveFirst(); });
    rs.openTable(connection, QStringLiteral("Items"));
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    errorOf([&] { connection.execute(QStringLiteral("DELETE FROM Items")); });
    // A Recordset opened on a connection that is later closed refuses to add rows.
    errorOf([&] { rs.addNew(); });
}

} // namespace
