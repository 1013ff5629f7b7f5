/*
 * Wraps one SQLite prepared statement and the helpers its callers share. The constructor prepares
 * the text and refuses any second statement after it. bind() turns each value into its stored form
 * before binding it, and step() or run() advance the statement. value() reads the row that the
 * last successful step() made ready. Every failure throws database::Error with SQLite's message
 * and, through systemErrorOf(), any errno that shows the system rather than the file failed.
 */
#include "platform/database/Statement.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/RowStore.h"

#include <cerrno>
#include <sqlite3.h>

namespace database {
namespace {

QString fromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

int bindText(sqlite3_stmt* stmt, int index, const QByteArray& bytes)
{
    // A null QByteArray (from a null QString) would pass a null pointer, which SQLite binds as
    // NULL; "" keeps it an empty TEXT value. SQLITE_TRANSIENT makes SQLite copy the bytes, because
    // bytes is gone once the call returns.
    return sqlite3_bind_text(stmt, index, bytes.isNull() ? "" : bytes.constData(), int(bytes.size()),
                             SQLITE_TRANSIENT);
}

int bindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    const QVariant stored = storedForm(value);
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, stored.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, stored.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString:
        return bindText(stmt, index, stored.toString().toUtf8());
    default:
        return sqlite3_bind_null(stmt, index);
    }
}

// True when text holds a statement (not only blanks, semicolons or comments).
bool holdsAStatement(sqlite3* db, const char* text)
{
    sqlite3_stmt* next = nullptr;
    // A tail of only blanks, semicolons or comments prepares with SQLITE_OK and no statement. A
    // parse error counts as a statement, so anything unreadable after the first statement is
    // refused too.
    const int rc = sqlite3_prepare_v2(db, text, -1, &next, nullptr);
    sqlite3_finalize(next);
    return rc != SQLITE_OK || next != nullptr;
}

// The errno the database file of db kept of its last failed read or write; 0 when there was none.
int fileErrno(sqlite3* db)
{
    int error = 0;
    return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK ? error : 0;
}

int fileErrno(std::initializer_list<sqlite3*> connections)
{
    // The first nonzero errno wins, in the order the connections are given.
    for (sqlite3* db : connections)
        if (const int error = fileErrno(db); error != 0)
            return error;
    return 0;
}

} // namespace

QString quoteIdentifier(const QString& name)
{
    QString inner = name;
    // Each quote is doubled, so a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString lastErrorText(sqlite3* db) { return fromUtf8(sqlite3_errmsg(db)); }

int systemErrorOf(int result, std::initializer_list<sqlite3*> connections)
{
    // The mask keeps the primary code of an extended one, e.g. SQLITE_IOERR_READ (266) & 0xff = 10
    // = SQLITE_IOERR.
    switch (result & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return EBUSY;
    case SQLITE_FULL:
        return ENOSPC;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        // The errno of the failed system call comes first, then the one the database file kept,
        // and EIO only when neither is set.
        for (sqlite3* db : connections)
            if (const int error = db ? sqlite3_system_errno(db) : 0; error != 0)
                return error;
        if (const int error = fileErrno(connections); error != 0)
            return error;
        return EIO;
    case SQLITE_OK: // a check that reports damage, such as integrity_check
    case SQLITE_ROW:
    case SQLITE_DONE:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return fileErrno(connections);
    default:
        return 0;
    }
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    if (!db)
        throw Error(QStringLiteral("the connection is closed"));
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail); rc != SQLITE_OK)
        throw Error(lastErrorText(db), systemErrorOf(rc, {db}));
    // Empty text, or text of only comments, prepares without error but yields no statement.
    if (!m_stmt)
        throw Error(QStringLiteral("the SQL text holds no statement"));
    if (holdsAStatement(db, tail)) {
        // The destructor does not run when the constructor throws, so the prepared statement is
        // released here.
        sqlite3_finalize(m_stmt);
        throw Error(QStringLiteral("the SQL text holds more than one statement"));
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(const QVariantList& values)
{
    // SQLite counts up to the highest parameter index, so "?1 = ?1" takes one value.
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size())
        throw Error(QStringLiteral("the statement takes %1 values, %2 given").arg(expected).arg(values.size()));
    for (int i = 0; i < expected; ++i) {
        // SQLite numbers parameters from 1.
        if (const int rc = bindValue(m_stmt, i + 1, values[i]); rc != SQLITE_OK)
            throw Error(lastErrorText(m_db), systemErrorOf(rc, {m_db}));
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The connection's extended code keeps the kind of I/O failure; systemErrorOf() reduces it to
    // the primary code.
    throw Error(lastErrorText(m_db), systemErrorOf(sqlite3_extended_errcode(m_db), {m_db}));
}

int Statement::run()
{
    // Rows a query yields are passed over unread.
    while (step()) {
    }
    // SQLite keeps this count per connection, for its latest INSERT, UPDATE or DELETE.
    return sqlite3_changes(m_db);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int column) const { return fromUtf8(sqlite3_column_name(m_stmt, column)); }

QVariant Statement::value(int column) const
{
    // The type is taken per row, so one column may give a qlonglong in one row and a QString in
    // the next.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: { // all its bytes, as a record set reads it: a NUL does not end it
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

QString Statement::originTable(int column) const { return fromUtf8(sqlite3_column_table_name(m_stmt, column)); }

QString Statement::originColumn(int column) const { return fromUtf8(sqlite3_column_origin_name(m_stmt, column)); }

bool Statement::isPrimaryKey(int column) const
{
    const char* table = sqlite3_column_table_name(m_stmt, column);
    const char* origin = sqlite3_column_origin_name(m_stmt, column);
    // A column computed by an expression has no origin column, so it is never a key.
    if (!table || !origin)
        return false;
    int primaryKey = 0;
    // The schema name (main, temp or an attached one) picks which table of that name is meant;
    // when the lookup fails, the column is reported as no key.
    if (sqlite3_table_column_metadata(m_db, sqlite3_column_database_name(m_stmt, column), table, origin,
                                      nullptr, nullptr, nullptr, &primaryKey, nullptr)
        != SQLITE_OK)
        return false;
    return primaryKey != 0;
}

} // namespace database
