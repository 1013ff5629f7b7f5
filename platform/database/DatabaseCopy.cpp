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
// Names a new temporary copy tries before it gives up.
constexpr int kTemporaryNameAttempts = 100;

// A path's exact bytes: a name that is no UTF-8 (a folder named in GBK) is the folder's own.
QByteArray nativePath(const QString& path) { return files::encodedPath(path); }

// Messages quote paths as “…” and give the system's or SQLite's own text after the reason.
QString withDetail(const QString& reason, const QString& detail) { return QStringLiteral("%1：%2").arg(reason, detail); }

[[noreturn]] void throwSystemError(const QString& reason, int error)
{
    throw CopyError(withDetail(reason, QString::fromLocal8Bit(std::strerror(error))), error);
}

// What stands at a path instead of a file; "" for a regular file.
QString whatInsteadOfAFile(const struct stat& file)
{
    if (S_ISREG(file.st_mode))
        return QString();
    if (S_ISDIR(file.st_mode))
        return QStringLiteral("是一个文件夹，不是文件");
    if (S_ISFIFO(file.st_mode))
        return QStringLiteral("是一个命名管道（FIFO），不是文件");
    if (S_ISCHR(file.st_mode) || S_ISBLK(file.st_mode))
        return QStringLiteral("是一个设备，不是文件");
    if (S_ISSOCK(file.st_mode))
        return QStringLiteral("是一个套接字，不是文件");
    if (S_ISLNK(file.st_mode))
        return QStringLiteral("是一个链接，不是文件");
    return QStringLiteral("不是普通文件");
}

bool isBusy(int result) { return result == SQLITE_BUSY || result == SQLITE_LOCKED; }

[[noreturn]] void throwInUse(const QString& path, const QString& reason)
{
    throw CopyError(withDetail(QStringLiteral("“%1”正被另一个程序使用").arg(path), reason), EBUSY);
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
        throw CopyError(withDetail(QStringLiteral("无法读取“%1”").arg(path), reason), error);
    throw CopyError(withDetail(fileFault, reason), 0);
}

// A connection that closes itself; opened on an existing file only.
class Handle
{
public:
    Handle(const QString& path, const QByteArray& key, int flags)
    {
        const int rc = sqlite3_open_v2(nativePath(path).constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK)
            fail(QStringLiteral("无法打开“%1”").arg(path));
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            fail(QStringLiteral("无法为“%1”设置密钥").arg(path));
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* db() const { return m_db; }

    [[noreturn]] void fail(const QString& what) const
    {
        throw CopyError(withDetail(what, m_db ? lastErrorText(m_db) : QStringLiteral("内存不足")),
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
        throwFailure(handle.db(), path, error.text(), QStringLiteral("“%1”不是此密钥能打开的数据库").arg(path));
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
        throwFailure(db, path, verdict, QStringLiteral("“%1”已损坏").arg(path));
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
        target.fail(QStringLiteral("无法复制“%1”").arg(sourcePath));
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (isBusy(stepped))
        throwInUse(sourcePath, QString::fromUtf8(sqlite3_errstr(stepped)));
    if (stepped != SQLITE_DONE)
        throw CopyError(withDetail(QStringLiteral("无法复制“%1”").arg(sourcePath), QString::fromUtf8(sqlite3_errstr(stepped))),
                        systemErrorOf(stepped, {target.db(), source.db()}));
}

void flushToDisk(const QString& path, int openFlags)
{
    const int fd = ::open(nativePath(path).constData(), openFlags | O_CLOEXEC);
    if (fd < 0)
        throwSystemError(QStringLiteral("无法打开“%1”").arg(path), errno);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        throwSystemError(QStringLiteral("无法将“%1”写入磁盘").arg(path), error);
}

void flushFolderOf(const QString& path) { flushToDisk(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY); }

// Flushes the folder of path after done (a rename or link) took place; a failure is reported as
// done but not confirmed on disk.
void confirmFolderOf(const QString& path, const QString& done)
{
    try {
        flushFolderOf(path);
    } catch (const CopyError& error) {
        throw UnconfirmedError(withDetail(done + QStringLiteral("，但未能确认已写入磁盘"), error.text()),
                               error.systemError());
    }
}

void renameInPlace(const QString& from, const QString& to)
{
    if (std::rename(nativePath(from).constData(), nativePath(to).constData()) != 0)
        throwSystemError(QStringLiteral("无法将“%1”改名为“%2”").arg(from, to), errno);
}

QString renamed(const QString& from, const QString& to)
{
    return QStringLiteral("“%1”已改名为“%2”").arg(from, to);
}

// Whether name (native bytes) is the file open as fd, without following a link.
bool namesOpenFile(const QByteArray& name, int fd)
{
    struct stat named {};
    struct stat opened {};
    return ::lstat(name.constData(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev
           && named.st_ino == opened.st_ino;
}

// A new empty file of mode 0600 in folder, locked by this process; the copy is written into it.
// The lock is taken on the descriptor the file was made with, and the path the copy is reached by
// afterwards must name that very file: until it is locked, another process's cleanup may take it
// for a leftover and remove it, and a name that does not come back whole from its bytes reaches
// nothing. Then the file is removed and another name is tried, a bounded number of times.
TemporaryCopy makeTemporaryCopy(const QString& folder)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        QByteArray pattern = nativePath(QDir(folder).filePath(kCopyPrefix + QStringLiteral("XXXXXX")));
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            throwSystemError(QStringLiteral("无法在“%1”中创建文件").arg(folder), errno);
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        const QString path = files::decodedPath(pattern);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesOpenFile(nativePath(path), fd))
            return TemporaryCopy(path, FileLock::ofLockedFile(fd));
        if (namesOpenFile(pattern, fd))
            ::unlink(pattern.constData());
        ::close(fd);
    }
    throw CopyError(QStringLiteral("无法在“%1”中创建可用的临时文件（试过%2个名称）").arg(folder).arg(kTemporaryNameAttempts),
                    EEXIST);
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
    if (m_fd >= 0)
        return;
    const int error = errno;
    const QString reason = QStringLiteral("无法锁定“%1”").arg(path);
    struct stat file {};
    if ((error == EINVAL || error == ELOOP) && ::lstat(nativePath(path).constData(), &file) == 0 && !S_ISREG(file.st_mode))
        throw CopyError(withDetail(reason, QStringLiteral("它") + whatInsteadOfAFile(file)), error);
    throwSystemError(reason, error);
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

FileLock FileLock::ofLockedFile(int fd) { return FileLock(fd); }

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
        throwSystemError(QStringLiteral("无法读取“%1”").arg(sourcePath), errno);
    // A folder keeps its errno; anything else that is no file (a FIFO, a device, through a link or
    // not) is no database either.
    if (!S_ISREG(source.st_mode))
        throw CopyError(QStringLiteral("“%1”%2").arg(sourcePath, whatInsteadOfAFile(source)),
                        S_ISDIR(source.st_mode) ? EISDIR : EINVAL);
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
        throwSystemError(QStringLiteral("无法为“%1”建立第二个名称“%2”").arg(from, to), errno);
    confirmFolderOf(to, QStringLiteral("已为“%1”建立第二个名称“%2”").arg(from, to));
}

namespace {

// Refuses while another process has the file open at all. A connection that is merely open takes no
// SQLite lock; after the file is replaced, it would read the old data and fail to write ("attempt to
// write a readonly database"), since SQLite sees that its file is gone from its name.
void requireNoOtherProcess(const QString& path)
{
    const QList<FileHolder> holders = otherProcessesWithFileOpen(path);
    if (!holders.isEmpty())
        throwInUse(path, QStringLiteral("%1（进程号 %2）打开着它").arg(holders.first().program).arg(holders.first().pid));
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
            throw CopyError(withDetail(QStringLiteral("无法打开“%1”").arg(path), lastErrorText(m_db)),
                            systemErrorOf(sqlite3_errcode(m_db), {m_db}));
        // Taking the lock reads the first page: a hot journal is rolled back into the file first.
        const int begun = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (isBusy(begun))
            throwInUse(path, lastErrorText(m_db));
        if (const int error = systemErrorOf(begun, {m_db}); error != 0)
            throw CopyError(withDetail(QStringLiteral("无法锁定“%1”").arg(path), lastErrorText(m_db)), error);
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
        throw CopyError(QStringLiteral("无法锁定“%1”").arg(path), 0);
    for (const int level : {SQLITE_LOCK_SHARED, SQLITE_LOCK_EXCLUSIVE}) {
        const int locked = file->pMethods->xLock(file, level);
        if (locked == SQLITE_OK)
            continue;
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        if (isBusy(locked))
            throwInUse(path, QString::fromUtf8(sqlite3_errstr(locked)));
        throw CopyError(withDetail(QStringLiteral("无法锁定“%1”").arg(path), QString::fromUtf8(sqlite3_errstr(locked))),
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
            throw Error(withDetail(QStringLiteral("无法在内存中建立数据库"), QString::fromUtf8(sqlite3_errstr(opened))));
        if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw Error(withDetail(QStringLiteral("表结构脚本无法执行"), lastErrorText(db)));
        QList<SchemaObject> objects = readSchema(db);
        sqlite3_close(db);
        return objects;
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

} // namespace database
