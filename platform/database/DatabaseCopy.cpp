#include "platform/database/DatabaseCopy.h"

#include "platform/database/Connection.h"
#include "platform/database/FileHolders.h"
#include "platform/database/Statement.h"
#include "platform/files/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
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

// A path's exact bytes: a name that is no UTF-8 (a folder named in GBK) is the folder's own.
QByteArray nativePath(const QString& path) { return files::encodedPath(path); }

[[noreturn]] void throwSystemError(const QString& what, const QString& path, int error)
{
    throw CopyError(QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))),
                    error);
}

bool isBusy(int result) { return result == SQLITE_BUSY || result == SQLITE_LOCKED; }

[[noreturn]] void throwInUse(const QString& path, const QString& reason)
{
    throw CopyError(QStringLiteral("\"%1\" is in use by another program: %2").arg(path, reason), EBUSY);
}

// Throws the failure of the last call on db, about the file at path, with SQLite's reason: another
// program holding the file, a failing disk and a full one are told as they are, with their errno
// (systemErrorOf); anything else is the file's own fault, told by fileFault.
[[noreturn]] void throwFailure(sqlite3* db, const QString& path, const QString& reason, const QString& fileFault)
{
    const int error = systemErrorOf(sqlite3_extended_errcode(db), {db});
    if (error == EBUSY)
        throwInUse(path, reason);
    if (error != 0)
        throw CopyError(QStringLiteral("cannot read \"%1\": %2").arg(path, reason), error);
    throw CopyError(QStringLiteral("%1: %2").arg(fileFault, reason), 0);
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
        throw CopyError(QStringLiteral("%1: %2").arg(what, m_db ? lastErrorText(m_db) : QStringLiteral("out of memory")),
                        systemErrorOf(sqlite3_extended_errcode(m_db), {m_db}));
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
        throwFailure(handle.db(), path, error.text(), QStringLiteral("\"%1\" is no database this key opens").arg(path));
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
        throwFailure(db, path, verdict, QStringLiteral("\"%1\" is damaged").arg(path));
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
    if (isBusy(stepped))
        throwInUse(sourcePath, QString::fromUtf8(sqlite3_errstr(stepped)));
    if (stepped != SQLITE_DONE)
        throw CopyError(QStringLiteral("cannot copy \"%1\": %2")
                            .arg(sourcePath, QString::fromUtf8(sqlite3_errstr(stepped))),
                        systemErrorOf(stepped, {target.db(), source.db()}));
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

// Flushes the folder of path after done (a rename or link) took place; a failure is reported as
// done but not confirmed on disk.
void confirmFolderOf(const QString& path, const QString& done)
{
    try {
        flushFolderOf(path);
    } catch (const CopyError& error) {
        throw UnconfirmedError(QStringLiteral("%1, but not confirmed on disk: %2").arg(done, error.text()),
                               error.systemError());
    }
}

void renameInPlace(const QString& from, const QString& to)
{
    if (std::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwSystemError(QStringLiteral("cannot rename \"%1\" to").arg(from), to, errno);
}

QString renamed(const QString& from, const QString& to)
{
    return QStringLiteral("\"%1\" was renamed to \"%2\"").arg(from, to);
}

// A new empty file of mode 0600 in folder, locked by this process; the copy is written into it.
TemporaryCopy makeTemporaryCopy(const QString& folder)
{
    for (;;) {
        QByteArray pattern = nativePath(QDir(folder).filePath(kCopyPrefix + QStringLiteral("XXXXXX")));
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throwSystemError(QStringLiteral("cannot create a file in"), folder, errno);
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        const QString path = files::decodedPath(pattern);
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

// Opens the regular file at path and takes its lock without waiting; -1 with errno set when
// either fails (EINVAL for anything but a regular file). A FIFO is opened without waiting for a
// writer and a symbolic link is not followed.
int openLocked(const QString& path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fd;
    struct stat file {};
    int error = EINVAL;
    if (::fstat(fd, &file) != 0)
        error = errno;
    else if (S_ISREG(file.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    else if (S_ISREG(file.st_mode))
        error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

bool isRegularFile(const QString& path)
{
    struct stat file {};
    return ::lstat(nativePath(path).constData(), &file) == 0 && S_ISREG(file.st_mode);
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
    renameInPlace(m_path, target);
    const QString from = std::exchange(m_path, QString());
    m_lock.release();
    confirmFolderOf(target, renamed(from, target));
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
    // Listed by the folder's own bytes; anything but a folder counts, a dangling link included.
    const QDir dir(folder);
    QStringList names;
    for (const QByteArray& entry : files::entryNames(nativePath(folder))) {
        const QString name = files::decodedPath(entry);
        const QString copyName = name.endsWith(kJournalSuffix) ? name.chopped(kJournalSuffix.size()) : name;
        if (isCopyName(copyName) && !files::isFolder(dir.filePath(name)))
            names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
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
        if (name.endsWith(kJournalSuffix) && isCopyName(copyName) && !files::exists(dir.filePath(copyName))
            && isRegularFile(dir.filePath(name)))
            removeFile(dir.filePath(name));
    }
}

void renameFile(const QString& from, const QString& to)
{
    renameInPlace(from, to);
    confirmFolderOf(to, renamed(from, to));
}

void linkFile(const QString& from, const QString& to)
{
    if (::link(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwSystemError(QStringLiteral("cannot link \"%1\" to").arg(from), to, errno);
    confirmFolderOf(to, QStringLiteral("\"%1\" was linked to \"%2\"").arg(from, to));
}

namespace {

// Refuses while another process has the file open at all. A connection that is merely open takes no
// SQLite lock; after the file is replaced, it would read the old data and fail to write ("attempt to
// write a readonly database"), since SQLite sees that its file is gone from its name.
void requireNoOtherProcess(const QString& path)
{
    const QList<FileHolder> holders = otherProcessesWithFileOpen(path);
    if (!holders.isEmpty())
        throwInUse(path, QStringLiteral("%1 (process %2) has it open").arg(holders.first().program).arg(holders.first().pid));
}

} // namespace

ExclusiveLock::ExclusiveLock(const QString& path, const QByteArray& key)
{
    try {
        m_marker = FileLock(path);
    } catch (const CopyError& error) {
        if (error.systemError() == EWOULDBLOCK)
            throwInUse(path, error.text());
        throw;
    }
    try {
        if (sqlite3_open_v2(nativePath(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
            || sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            throw CopyError(QStringLiteral("cannot open \"%1\": %2").arg(path, lastErrorText(m_db)),
                            systemErrorOf(sqlite3_errcode(m_db), {m_db}));
        // Taking the lock reads the first page: a hot journal is rolled back into the file first.
        const int begun = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (isBusy(begun))
            throwInUse(path, lastErrorText(m_db));
        if (const int error = systemErrorOf(begun, {m_db}); error != 0)
            throw CopyError(QStringLiteral("cannot lock \"%1\": %2").arg(path, lastErrorText(m_db)), error);
        if (begun != SQLITE_OK)
            takeWithoutReading(path); // the first page is no database for this key
        requireNoOtherProcess(path);
    } catch (...) {
        release();
        throw;
    }
}

// The same lock through SQLite's file layer, for a file whose first page cannot be read.
void ExclusiveLock::takeWithoutReading(const QString& path)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw CopyError(QStringLiteral("cannot lock \"%1\"").arg(path), 0);
    for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_EXCLUSIVE}) {
        const int locked = file->pMethods->xLock(file, level);
        if (locked == SQLITE_OK)
            continue;
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        if (isBusy(locked))
            throwInUse(path, QString::fromUtf8(sqlite3_errstr(locked)));
        throw CopyError(QStringLiteral("cannot lock \"%1\": %2").arg(path, QString::fromUtf8(sqlite3_errstr(locked))),
                        systemErrorOf(locked, {m_db}));
    }
    m_lockedWithoutReading = true;
}

ExclusiveLock::~ExclusiveLock() { release(); }

void ExclusiveLock::release()
{
    if (m_db) {
        sqlite3_file* file = nullptr;
        if (m_lockedWithoutReading && sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK
            && file && file->pMethods)
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        // The transaction wrote nothing; closing the connection ends it and drops the lock.
        sqlite3_close_v2(std::exchange(m_db, nullptr));
        m_lockedWithoutReading = false;
    }
    m_marker.release();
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
