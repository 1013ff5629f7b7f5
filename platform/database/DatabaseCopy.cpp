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
#include <sys/stat.h>
#include <unistd.h>

namespace database {
namespace {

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

void copyBytes(int from, int to, const QString& sourcePath, const QString& targetPath)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), size_t(buffer.size()));
        if (got < 0)
            throwSystemError(QStringLiteral("cannot read"), sourcePath, errno);
        if (got == 0)
            return;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer.constData() + written, size_t(got - written));
            if (put < 0)
                throwSystemError(QStringLiteral("cannot write"), targetPath, errno);
            written += put;
        }
    }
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

// A new empty file of mode 0600 in folder, open for writing; the copy is written into it.
int makeTemporaryFile(const QString& folder, QString* path)
{
    QByteArray pattern = nativePath(QDir(folder).filePath(QStringLiteral(".copy-XXXXXX")));
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throwSystemError(QStringLiteral("cannot create a file in"), folder, errno);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    *path = QFile::decodeName(pattern);
    return fd;
}

void requireRegularFile(const QString& path)
{
    struct stat source {};
    if (::stat(nativePath(path).constData(), &source) != 0)
        throwSystemError(QStringLiteral("cannot read"), path, errno);
    if (!S_ISREG(source.st_mode))
        throwSystemError(QStringLiteral("cannot read"), path, EISDIR);
}

} // namespace

QString copyToTemporary(const QString& sourcePath, const QByteArray& key, const QString& folder)
{
    requireRegularFile(sourcePath);
    QString temporary;
    ::close(makeTemporaryFile(folder, &temporary));
    try {
        copyPages(sourcePath, key, temporary);
        requireIntact(temporary, key);
        flushToDisk(temporary, O_RDONLY);
    } catch (...) {
        removeFile(temporary);
        throw;
    }
    return temporary;
}

QString copyFileToTemporary(const QString& sourcePath, const QString& folder)
{
    requireRegularFile(sourcePath);
    const int from = ::open(nativePath(sourcePath).constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        throwSystemError(QStringLiteral("cannot read"), sourcePath, errno);
    QString temporary;
    int to = -1;
    try {
        to = makeTemporaryFile(folder, &temporary);
        copyBytes(from, to, sourcePath, temporary);
        if (::fsync(to) != 0)
            throwSystemError(QStringLiteral("cannot write to disk"), temporary, errno);
    } catch (...) {
        ::close(from);
        if (to >= 0) {
            ::close(to);
            removeFile(temporary);
        }
        throw;
    }
    ::close(from);
    ::close(to);
    return temporary;
}

void requireIntegrity(Connection& connection) { requireIntegrity(connection.handle(), connection.path()); }

void copyDatabase(const QString& sourcePath, const QByteArray& key, const QString& targetPath)
{
    const QString temporary = copyToTemporary(sourcePath, key, QFileInfo(targetPath).absolutePath());
    try {
        renameFile(temporary, targetPath);
    } catch (...) {
        removeFile(temporary);
        throw;
    }
}

void renameFile(const QString& from, const QString& to)
{
    if (std::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwSystemError(QStringLiteral("cannot rename \"%1\" to").arg(from), to, errno);
    flushToDisk(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
}

bool removeFile(const QString& path)
{
    return ::unlink(nativePath(path).constData()) == 0 || errno == ENOENT;
}

} // namespace database
