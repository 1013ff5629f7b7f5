// Paging by keys: walking forward and back visits every row once in key order, ties included; a
// page is re-read from its first key; the last page is read from the end; the seek uses the index.
#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/KeysetPager.h"
#include "platform/database/Recordset.h"
#include "platform/database/Transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace database;

namespace {

class KeysetPaging : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("paged.db"));
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        connection.open(path, "KEY");
        connection.executeScript(QStringLiteral(
            "CREATE TABLE Rows (ID INTEGER PRIMARY KEY AUTOINCREMENT, Flag TEXT, Day TEXT COLLATE NOCASE, "
            "Num TEXT COLLATE NOCASE, Kind TEXT);"
            "CREATE INDEX RowsByFlag ON Rows (Flag, (Day || char(1) || Num), ID) WHERE Flag = '1';"));
        // 42 flagged rows with many ties on (Day, Num), inserted out of order, and unflagged ones.
        Transaction transaction(connection);
        for (int i = 0; i < 50; ++i)
            connection.execute(QStringLiteral("INSERT INTO Rows (Flag, Day, Num, Kind) VALUES (?, ?, ?, ?)"),
                               {i % 6 == 5 ? "0" : "1", QStringLiteral("2014-03-%1").arg(10 - i % 4, 2, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(i % 3, 8, 10, QLatin1Char('0')), i % 2 ? "a" : "b"});
        transaction.commit();
        query = {QStringLiteral("Rows"), {QStringLiteral("ID")}, QStringLiteral("ID > 0 AND Flag = '1'"), {},
                 {QStringLiteral("(Day || char(1) || Num)"), QStringLiteral("ID")}, QStringLiteral("RowsByFlag")};
    }

    // Every flagged ID in key order, as one query reads them.
    QList<qint64> allIds(const QString& extra = QString())
    {
        Recordset rs;
        rs.open(connection, QStringLiteral("SELECT ID FROM Rows WHERE Flag = '1'%1 ORDER BY Day, Num, ID").arg(extra));
        QList<qint64> ids;
        for (; !rs.eof(); rs.moveNext())
            ids << rs.value(0).toLongLong();
        return ids;
    }

    static QList<qint64> idsOf(const KeysetPage& page)
    {
        QList<qint64> ids;
        for (const QVariantList& row : page.rows)
            ids << row[0].toLongLong();
        return ids;
    }

    QTemporaryDir dir;
    Connection connection;
    KeysetQuery query;
};

TEST_F(KeysetPaging, forwardAndBackVisitEveryRowOnceInKeyOrder)
{
    const KeysetPager pager(connection, query, 18);
    const QList<qint64> all = allIds();
    ASSERT_EQ(all.size(), 42);
    EXPECT_EQ(pager.count(), 42);

    QList<qint64> forward;
    KeysetPage page = pager.first();
    QList<KeysetPage> pages{page};
    while (!page.rows.isEmpty()) {
        forward += idsOf(page);
        page = pager.after(page.keys.last());
        if (!page.rows.isEmpty())
            pages << page;
    }
    EXPECT_EQ(forward, all);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[2].rows.size(), 6);

    // From the last page (its 6 rows read from the end) back to the first.
    EXPECT_EQ(idsOf(pager.last(6)), idsOf(pages[2]));
    EXPECT_EQ(idsOf(pager.before(pages[2].keys.first())), idsOf(pages[1]));
    EXPECT_EQ(idsOf(pager.before(pages[1].keys.first())), idsOf(pages[0]));
    EXPECT_TRUE(pager.before(pages[0].keys.first()).rows.isEmpty());
    // A page read again from its first key.
    EXPECT_EQ(idsOf(pager.from(pages[1].keys.first())), idsOf(pages[1]));
}

TEST_F(KeysetPaging, aQueryTheIndexCannotServeFails)
{
    query.filter = QStringLiteral("ID > 0");
    EXPECT_THROW(KeysetPager(connection, query, 18).count(), Error);
}

TEST_F(KeysetPaging, theFilterTakesItsValuesAndTheSeekUsesTheIndexWithoutSorting)
{
    query.filter = QStringLiteral("ID > 0 AND Flag = '1' AND Kind = ?");
    query.values = {QStringLiteral("a")};
    const KeysetPager pager(connection, query, 18);
    const QList<qint64> all = allIds(QStringLiteral(" AND Kind = 'a'"));
    EXPECT_EQ(pager.count(), all.size());
    const KeysetPage first = pager.first();
    EXPECT_EQ(idsOf(first) + idsOf(pager.after(first.keys.last())), all);

    Recordset plan;
    plan.open(connection,
              QStringLiteral("EXPLAIN QUERY PLAN SELECT \"ID\" FROM \"Rows\" INDEXED BY \"RowsByFlag\" WHERE (ID > 0 AND Flag = '1') "
                             "AND (Day || char(1) || Num) >= ? AND ((Day || char(1) || Num), ID) > (?, ?) "
                             "ORDER BY (Day || char(1) || Num), ID LIMIT ?"),
              {"2014-03-08\x01" "00000001", "2014-03-08\x01" "00000001", 5, 18});
    QString steps;
    for (; !plan.eof(); plan.moveNext())
        steps += plan.text(QStringLiteral("detail")) + QLatin1Char('\n');
    // A range on the first key within the index, not a walk from the start of the flagged rows.
    EXPECT_TRUE(steps.contains(QStringLiteral("RowsByFlag (Flag=? AND <expr>>?)"))) << steps.toStdString();
}

} // namespace
