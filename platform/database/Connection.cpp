/*
 * Opens an encrypted SQLite file for reading and writing and runs SQL on it. open checks the file,
 * applies the key and proves it by reading the schema, and only then keeps the handle. The other
 * methods use that handle until close, which also forgets the registered functions. Failures are
 * thrown as Error carrying a system error from systemErrorOf.
 */
#include "platform/database/Connection.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/SqlFunction.h"
#include "platform/database/Statement.h"
#include "platform/files/FileNames.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace database {
namespace {

Error openError(const QString& path, const QString& reason, int systemError = 0)
{
    return Error(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, reason), systemError);
}

// Reading the schema is the first read of the file, so a wrong password shows up here.
void checkReadable(sqlite3* db)
{
    Statement check(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    check.run();
}

void useDeleteJournal(sqlite3* db)
{
    Statement journal(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    journal.run();
}

} // namespace

Connection::Connection() = default;

Connection::~Connection() { close(); }

void Connection::open(const QString& path, const QByteArray& password)
{
    if (isOpen())
        throw Error(QStringLiteral("the connection is already open"));
    // An empty password is refused before the file is touched.
    if (password.isEmpty())
        throw openError(path, QStringLiteral("未设置数据库密码"));
    // The file by its exact bytes, also in a folder whose name is no UTF-8.
    const QByteArray nativePath = files::encodedPath(path);
    struct stat status {};
    // Also rejects directories; without SQLITE_OPEN_CREATE a missing file could not be opened
    // anyway, but this check gives a clear message.
    if (::stat(nativePath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        throw openError(path, QStringLiteral("文件不存在"));

    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(nativePath.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    try {
        // sqlite3_open_v2 can return a handle even on failure, so its message is read from db when
        // present and the catch closes it.
        if (rc != SQLITE_OK)
            throw Error(db ? lastErrorText(db) : QString::fromUtf8(sqlite3_errstr(rc)), systemErrorOf(rc, {db}));
        if (const int keyed = sqlite3_key(db, password.constData(), int(password.size())); keyed != SQLITE_OK)
            throw Error(lastErrorText(db), systemErrorOf(keyed, {db}));
        checkReadable(db);
        useDeleteJournal(db);
    } catch (const Error& error) {
        sqlite3_close(db);
        throw openError(path, error.text(), error.systemError());
    }
    m_db = db;
    m_path = path;
}

void Connection::close()
{
    if (!m_db)
        return;
    // The _v2 close defers releasing the handle until open statements are finalized.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    // Functions are tied to the handle, so after reopening they must be defined again.
    m_functions.clear();
}

bool Connection::isOpen() const { return m_db != nullptr; }

QString Connection::path() const { return m_path; }

int Connection::execute(const QString& sql, const QVariantList& values)
{
    Statement statement(m_db, sql);
    statement.bind(values);
    return statement.run();
}

void Connection::executeScript(const QString& sql)
{
    if (!m_db)
        throw Error(QStringLiteral("the connection is closed"));
    char* message = nullptr;
    // sqlite3_exec runs each statement of the script in turn and stops at the first error.
    if (const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message); rc != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : lastErrorText(m_db);
        sqlite3_free(message);
        throw Error(text, systemErrorOf(rc, {m_db}));
    }
}

void Connection::defineFunction(const QString& name, std::function<QVariant(const QVariant&)> function)
{
    if (!m_db)
        throw Error(QStringLiteral("the connection is closed"));
    const QString key = name.toLower();
    // Names are matched case-insensitively, as SQLite does; a second definition of the same name
    // is ignored and the first is kept.
    if (m_functions.contains(key))
        return;
    defineValueFunction(m_db, name, std::move(function));
    m_functions.insert(key);
}

QStringList Connection::tableNames()
{
    // '_' is a LIKE wildcard, so it is escaped to skip only the names that start with "sqlite_".
    Statement statement(m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    QStringList names;
    while (statement.step())
        names.append(statement.value(0).toString());
    return names;
}

QString Connection::resolveTable(const QString& name)
{
    // Returns the stored spelling of a name matched regardless of case, so "ORDERS" finds a table
    // created as "Orders".
    for (const QString& table : tableNames()) {
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    throw Error(QStringLiteral("the database has no table \"%1\"").arg(name));
}

sqlite3* Connection::handle() const { return m_db; }

} // namespace database
