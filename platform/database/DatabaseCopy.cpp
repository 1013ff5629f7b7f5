#include "platform/database/DatabaseCopy.h"

#include "platform/database/Connection.h"
#include "platform/database/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace database {
namespace {

const QString kCopyPrefix = QStringLiteral(".copy-");
const QString kJournalSuffix = QStringLiteral("-journal");

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

[[noreturn]] void throwSystemError(const QString& what, const QString& path, int error)
{
    throw CopyError(QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))),
                    error);
}

// A connection that closes itself; opened on an existing file only.
class Handle
{
public:
    Handle(const QString& path, const QByteArray& key, int flags)
    {
        const int rc = sqlite3_open_v2(nativePath(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("cannot open \"%1\"").arg(path));
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            fail(QStringLiteral("cannot unlock \"%1\"").arg(path));
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* db() const { return m_db; }

    [[noreturn]] void fail(const QString& what) const
    {
        throw CopyError(QStringLiteral("%1: %2").arg(what, m_db ? lastErrorText(m_db) : QStringLiteral("out of memory")), 0);
    }

private:
    sqlite3* m_db = nullptr;
};

// Reading the schema is the first read, so a wrong key or a file of another kind fails here.
void requireReadable(const Handle& handle, const QString& path)
{
    try {
        Statement(handle.db(), QStringLiteral("SELECT count(*) FROM sqlite_master")).run();
    } catch (const Error& error) {
        throw CopyError(QStringLiteral("\"%1\" is no database this key opens: %2").arg(path, error.text()), 0);
    }
}

void requireIntegrity(sqlite3* db, const QString& path)
{
    QString verdict;
    try {
        Statement check(db, QStringLiteral("PRAGMA integrity_check"));
        if (check.step())
            verdict = check.value(0).toString();
    } catch (const Error& error) {
        verdict = error.text();
    }
    if (verdict != QLatin1String("ok"))
        throw CopyError(QStringLiteral("\"%1\" is damaged: %2").arg(path, verdict), 0);
}

void requireIntact(const QString& path, const QByteArray& key)
{
    Handle copy(path, key, SQLITE_OPEN_READONLY);
    requireReadable(copy, path);
    requireIntegrity(copy.db(), path);
}

void copyPages(const QString& sourcePath, const QByteArray& key, const QString& targetPath)
{
    Handle source(sourcePath, key, SQLITE_OPEN_READONLY);
    requireReadable(source, sourcePath);
    Handle target(targetPath, key, SQLITE_OPEN_READWRITE);
    sqlite3_backup* backup = sqlite3_backup_init(target.db(), "main", source.db(), "main");
    if (!backup)
        target.fail(QStringLiteral("cannot copy \"%1\"").arg(sourcePath));
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw CopyError(QStringLiteral("cannot copy \"%1\": %2")
                            .arg(sourcePath, QString::fromUtf8(sqlite3_errstr(stepped))),
                        0);
}

void flushToDisk(const QString& path, int openFlags)
{
    const int fd = ::open(nativePath(path).constData(), openFlags | O_CLOEXEC);
    if (fd < 0)
        throwSystemError(QStringLiteral("cannot open"), path, errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throwSystemError(QStringLiteral("cannot write to disk"), path, error);
}

void flushFolderOf(const QString& path) { flushToDisk(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY); }

// A new empty file of mode 0600 in folder, locked by this process; the copy is written into it.
TemporaryCopy makeTemporaryCopy(const QString& folder)
{
    for (;;) {
        QByteArray pattern = nativePath(QDir(folder).filePath(kCopyPrefix + QStringLiteral("XXXXXX")));
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throwSystemError(QStringLiteral("cannot create a file in"), folder, errno);
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        const QString path = QFile::decodeName(pattern);
        // Until it is locked, another process's cleanup may take the new file for a leftover and
        // remove it; then another name is tried.
        FileLock lock = FileLock::ifUnheld(path);
        ::close(fd);
        if (lock.isHeld())
            return TemporaryCopy(path, std::move(lock));
    }
}

// The schema rows of an open database, in the order SQLite keeps them.
QList<SchemaObject> readSchema(sqlite3* db)
{
    Statement rows(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
    QList<SchemaObject> objects;
    while (rows.step())
        objects.append({rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                        rows.value(3).toString()});
    return objects;
}

// Opens path and takes its lock without waiting; -1 with errno set when either fails.
int openLocked(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

bool isCopyName(const QString& name)
{
    return name.size() == kCopyPrefix.size() + 6 && name.startsWith(kCopyPrefix);
}

} // namespace

FileLock::FileLock(const QString& path) : m_fd(openLocked(path))
{
    if (m_fd < 0)
        throwSystemError(QStringLiteral("cannot lock"), path, errno);
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

FileLock FileLock::ifUnheld(const QString& path) { return FileLock(openLocked(path)); }

void FileLock::release()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

TemporaryCopy::TemporaryCopy(QString path, FileLock lock) : m_path(std::move(path)), m_lock(std::move(lock)) {}

TemporaryCopy::TemporaryCopy(TemporaryCopy&& other) noexcept
    : m_path(std::exchange(other.m_path, QString())), m_lock(std::move(other.m_lock))
{
}

TemporaryCopy::~TemporaryCopy()
{
    if (m_path.isEmpty())
        return;
    removeFile(m_path + kJournalSuffix);
    removeFile(m_path);
}

void TemporaryCopy::renameOver(const QString& target)
{
    flushToDisk(m_path, O_RDONLY);
    renameFile(m_path, target);
    m_path.clear();
    m_lock.release();
}

TemporaryCopy copyToTemporary(const QString& sourcePath, const QByteArray& key, const QString& folder)
{
    struct stat source {};
    if (::stat(nativePath(sourcePath).constData(), &source) != 0)
        throwSystemError(QStringLiteral("cannot read"), sourcePath, errno);
    if (!S_ISREG(source.st_mode))
        throwSystemError(QStringLiteral("cannot read"), sourcePath, EISDIR);
    removeStaleCopies(folder);
    TemporaryCopy copy = makeTemporaryCopy(folder);
    copyPages(sourcePath, key, copy.path());
    requireIntact(copy.path(), key);
    return copy;
}

void copyDatabase(const QString& sourcePath, const QByteArray& key, const QString& targetPath)
{
    copyToTemporary(sourcePath, key, QFileInfo(targetPath).absolutePath()).renameOver(targetPath);
}

QStringList temporaryCopyFiles(const QString& folder)
{
    return QDir(folder).entryList({kCopyPrefix + QStringLiteral("??????"), kCopyPrefix + QStringLiteral("??????") + kJournalSuffix},
                                  QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void removeStaleCopies(const QString& folder)
{
    const QDir dir(folder);
    const QStringList names = temporaryCopyFiles(folder);
    for (const QString& name : names) {
        if (!isCopyName(name))
            continue;
        const QString path = dir.filePath(name);
        if (const FileLock unheld = FileLock::ifUnheld(path); unheld.isHeld()) {
            removeFile(path + kJournalSuffix);
            removeFile(path);
        }
    }
    for (const QString& name : names) {
        const QString copyName = name.chopped(kJournalSuffix.size());
        if (name.endsWith(kJournalSuffix) && isCopyName(copyName) && !QFileInfo::exists(dir.filePath(copyName)))
            removeFile(dir.filePath(name));
    }
}

void renameFile(const QString& from, const QString& to)
{
    if (std::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwSystemError(QStringLiteral("cannot rename \"%1\" to").arg(from), to, errno);
    flushFolderOf(to);
}

void linkFile(const QString& from, const QString& to)
{
    if (::link(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwSystemError(QStringLiteral("cannot link \"%1\" to").arg(from), to, errno);
    flushFolderOf(to);
}

bool removeFile(const QString& path)
{
    return ::unlink(nativePath(path).constData()) == 0 || errno == ENOENT;
}

QList<SchemaObject> schemaObjects(Connection& connection) { return readSchema(connection.handle()); }

QList<SchemaObject> schemaObjectsOfScript(const QString& script)
{
    // A plain database in memory: the script needs no file and no key.
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        if (opened != SQLITE_OK)
            throw Error(QStringLiteral("cannot make a database in memory: %1").arg(QString::fromUtf8(sqlite3_errstr(opened))));
        if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("the schema script fails: %1").arg(lastErrorText(db)));
        QList<SchemaObject> objects = readSchema(db);
        sqlite3_close(db);
        return objects;
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

} // namespace database
