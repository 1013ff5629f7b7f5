#pragma once
// Pages of a query read by their keys instead of by position: the query's rows are ordered by keys
// whose last one is unique (an ID), and each page is read by seeking past the first or last key of
// a page already shown, through an index on the filter and the keys. The seek is a range on the
// first key (the one comparison this SQLite turns into an index range) refined by a row-value
// comparison of all keys, so only rows that share the first key with the anchor are passed over:
// make the first key nearly unique (an expression index can join several columns into one). A
// page then costs its own rows however far into the result it lies, and ties never make a page
// repeat or skip a row. Keys must not be NULL.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace database {

class Connection;

// A query to page: the table, the columns each page row carries, a fixed filter (SQL text with "?"
// placeholders, never built from user text) with its values, the ascending keys (fixed SQL
// expressions, a column name the simplest), and the index on the keys that every read and the
// count go through (named, so the planner cannot pick a scan instead; a statement fails when the
// index cannot serve it).
struct KeysetQuery
{
    QString table;
    QStringList columns;
    QString filter;
    QVariantList values;
    QStringList keys;
    QString index;

    bool isEmpty() const { return table.isEmpty(); }
    bool operator==(const KeysetQuery&) const = default;
};

struct KeysetPage
{
    QList<QVariantList> rows; // the query's columns, in key order
    QList<QVariantList> keys; // each row's key values
};

class KeysetPager
{
public:
    KeysetPager(Connection& connection, const KeysetQuery& query, int pageSize);

    // The number of rows of the query (one COUNT over the filter).
    qint64 count() const;
    // The first page.
    KeysetPage first() const;
    // The page of the rows after key / from key on (key included).
    KeysetPage after(const QVariantList& key) const;
    KeysetPage from(const QVariantList& key) const;
    // The page of the rows before key.
    KeysetPage before(const QVariantList& key) const;
    // The last rows of the result, rowCount of them.
    KeysetPage last(int rowCount) const;

private:
    enum class Seek { None, After, From, Before };
    KeysetPage read(Seek seek, const QVariantList& key, bool backwards, int limit) const;

    Connection& m_connection;
    KeysetQuery m_query;
    int m_pageSize;
};

} // namespace database
