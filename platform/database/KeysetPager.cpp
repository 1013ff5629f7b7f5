/*
 * Builds and runs the SQL for each page of a KeysetQuery. count() runs one COUNT over the filter,
 * and the five page methods all go through read(), differing only in seek, direction and row
 * limit. read() adds a range on the first key plus a row-value comparison of all keys when
 * seeking, orders by the keys, binds the LIMIT and splits each result row into its columns and its
 * keys. Backwards reads are reversed, so every page comes out in ascending key order.
 */
#include "platform/database/KeysetPager.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/Statement.h"

#include <algorithm>

namespace database {
namespace {

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << quoteIdentifier(name);
    return quoted.join(QStringLiteral(", "));
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The table, read through the query's index when it names one.
QString source(const KeysetQuery& query)
{
    QString text = quoteIdentifier(query.table);
    if (!query.index.isEmpty())
        text += QStringLiteral(" INDEXED BY ") + quoteIdentifier(query.index);
    return text;
}

} // namespace

KeysetPager::KeysetPager(Connection& connection, const KeysetQuery& query, int pageSize)
    : m_connection(connection), m_query(query), m_pageSize(pageSize)
{
    // Rejecting a query without keys or a page size under 1 lets read() rely on keys.first()
    // existing and on a positive LIMIT.
    if (query.isEmpty() || query.keys.isEmpty() || pageSize < 1)
        throw Error(QStringLiteral("a paged query needs a table, key columns and a page size"));
}

qint64 KeysetPager::count() const
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + source(m_query);
    if (!m_query.filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_query.filter;
    Statement statement(m_connection.handle(), sql);
    statement.bind(m_query.values);
    statement.step();
    return statement.value(0).toLongLong();
}

KeysetPage KeysetPager::first() const { return read(Seek::None, {}, false, m_pageSize); }
KeysetPage KeysetPager::after(const QVariantList& key) const { return read(Seek::After, key, false, m_pageSize); }
KeysetPage KeysetPager::from(const QVariantList& key) const { return read(Seek::From, key, false, m_pageSize); }
// before() and last() read descending and read() reverses the result, so the page holds the rows
// just below the anchor (or at the end) in ascending order.
KeysetPage KeysetPager::before(const QVariantList& key) const { return read(Seek::Before, key, true, m_pageSize); }
KeysetPage KeysetPager::last(int rowCount) const { return read(Seek::None, {}, true, rowCount); }

KeysetPage KeysetPager::read(Seek seek, const QVariantList& key, bool backwards, int limit) const
{
    if (seek != Seek::None && key.size() != m_query.keys.size())
        throw Error(QStringLiteral("a page seek needs one value per key column"));
    QStringList conditions;
    if (!m_query.filter.isEmpty())
        conditions << QLatin1Char('(') + m_query.filter + QLatin1Char(')');
    QVariantList values = m_query.values;
    if (seek != Seek::None) {
        const QString op = seek == Seek::After ? QStringLiteral(">") : seek == Seek::From ? QStringLiteral(">=")
                                                                                          : QStringLiteral("<");
        // The first-key range is inclusive in both directions, because rows that share the first
        // key with the anchor may still lie on the wanted side; the row-value comparison decides
        // them. E.g. keys (name, id) with After ("b", 7) give name >= ? AND (name, id) > (?, ?).
        const QString range = seek == Seek::Before ? QStringLiteral("<=") : QStringLiteral(">=");
        conditions << QStringLiteral("%1 %2 ?").arg(m_query.keys.first(), range);
        conditions << QStringLiteral("(%1) %2 (%3)").arg(m_query.keys.join(QStringLiteral(", ")), op, placeholders(key.size()));
        // Bound values follow placeholder order: the filter's values, the first key for the range,
        // every key for the row comparison, then the limit.
        values << key.first();
        values += key;
    }
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3")
                      .arg(quotedList(m_query.columns), m_query.keys.join(QStringLiteral(", ")), source(m_query));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // Joining with " DESC, " marks every key but the last, which the next lines add. E.g. keys a,
    // b give "a DESC, b DESC".
    sql += QStringLiteral(" ORDER BY ") + m_query.keys.join(backwards ? QStringLiteral(" DESC, ") : QStringLiteral(", "));
    if (backwards)
        sql += QStringLiteral(" DESC");
    sql += QStringLiteral(" LIMIT ?");
    values << limit;

    Statement statement(m_connection.handle(), sql);
    statement.bind(values);
    KeysetPage page;
    const int columns = int(m_query.columns.size());
    const int keys = int(m_query.keys.size());
    // Each result row holds the columns first, then the keys, so key k is result column columns +
    // k.
    while (statement.step()) {
        QVariantList row;
        QVariantList rowKey;
        for (int c = 0; c < columns; ++c)
            row << statement.value(c);
        for (int k = 0; k < keys; ++k)
            rowKey << statement.value(columns + k);
        page.rows << row;
        page.keys << rowKey;
    }
    if (backwards) {
        std::reverse(page.rows.begin(), page.rows.end());
        std::reverse(page.keys.begin(), page.keys.end());
    }
    return page;
}

} // namespace database
