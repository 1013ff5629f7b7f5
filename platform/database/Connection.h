#pragma once
// One connection to an encrypted database file. The file must exist: opening never creates it.
// The password is passed as bytes and checked at once, so a wrong or empty password fails here and
// not at the first query. Every failure throws database::Error, with the errno behind it when the
// system failed (Error::systemError).
#include <QByteArray>
#include <QString>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

struct sqlite3;

namespace database {

class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the existing file at path with the database password. Refuses a connection that is
    // already open, an empty password, a missing file and a file the password does not unlock;
    // after a failure the connection is closed.
    void open(const QString& path, const QByteArray& password);
    void close();
    bool isOpen() const;
    QString path() const;

    // Runs one statement with its "?" parameters bound to values, in order; returns the number of
    // rows it inserted, changed or deleted.
    int execute(const QString& sql, const QVariantList& values = {});

    // Runs fixed SQL text of several statements that takes no values (a schema, for instance).
    void executeScript(const QString& sql);

    // Defines name(value), a function of one value, for the statements of this connection until it
    // is closed. The function gets the value as a record set reads it and gives one that is stored
    // as a bound value is; it must give the same result for the same value. A name the connection
    // already defines keeps its first function, since a statement may be running it; so does one
    // that differs from it only in case, as SQL does not tell them apart.
    void defineFunction(const QString& name, std::function<QVariant(const QVariant&)> function);

    // The tables of the database (system tables excluded).
    QStringList tableNames();
    // The schema's spelling of the table whose name equals name without regard to case; throws
    // when the database has no such table.
    QString resolveTable(const QString& name);

    // The underlying handle, for the record set and the transaction of this layer.
    sqlite3* handle() const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    QSet<QString> m_functions; // names defined, in lower case
};

} // namespace database
