#pragma once
// One prepared SQL statement with bound values. The record set reads through it; a caller that
// walks a large result once, row by row, may use it directly instead of holding every row.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <initializer_list>

struct sqlite3;
struct sqlite3_stmt;

namespace database {

class Statement
{
public:
    // Prepares exactly one statement; text after it (a second statement) is refused.
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values to the "?" parameters in order; the count must match.
    void bind(const QVariantList& values);
    // Runs one step: true when a row is ready to read, false when the statement is done.
    bool step();
    // Runs the statement to its end and returns the rows it changed.
    int run();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;
    // The table and column a result column reads directly, or empty for an expression.
    QString originTable(int column) const;
    QString originColumn(int column) const;
    bool isPrimaryKey(int column) const;

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Quotes an identifier taken from the schema ("a""b").
QString quoteIdentifier(const QString& name);

// The last error text of the connection.
QString lastErrorText(sqlite3* db);

// The errno behind a call on connections that ended with result, when the system failed rather than
// the file: another connection holds the database (EBUSY), the disk is full (ENOSPC), an I/O error
// or a file that cannot be opened (the errno of the failed call; EIO when SQLite kept none). SQLite
// reports some failed reads as damage (integrity_check's "unable to get the page" in a result that
// is no error, and SQLCipher's read of the key's salt, after which the file is "not a database");
// for those the errno the database file kept of its last failed read or write tells them apart. 0
// when the file or the SQL is at fault (no database, another key, damaged, a constraint).
int systemErrorOf(int result, std::initializer_list<sqlite3*> connections);

} // namespace database
