#include "platform/files/SafeWrite.h"

#include "platform/files/FileNames.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// Attempts at a free temporary name before giving up.
constexpr int kTemporaryAttempts = 100;

QString withSystemError(const QString& what, int error) { return what + QStringLiteral("：") + qt_error_string(error); }

const QByteArray kTemporaryPrefix = ".safewrite-";
constexpr qsizetype kTemporaryDigits = 16;

QByteArray temporaryName()
{
    return kTemporaryPrefix
        + QByteArray::number(QRandomGenerator::global()->generate64(), 16).rightJustified(kTemporaryDigits, '0');
}

// A name temporaryName() makes: the prefix and exactly 16 lowercase hex digits.
bool isTemporaryName(const char* name)
{
    const QByteArray text(name);
    if (text.size() != kTemporaryPrefix.size() + kTemporaryDigits || !text.startsWith(kTemporaryPrefix))
        return false;
    return std::all_of(text.cbegin() + kTemporaryPrefix.size(), text.cend(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether name in folder is still the file open as fd.
bool nameStillOpens(int folder, const char* name, int fd)
{
    struct stat named, opened;
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &opened) == 0
        && sameFile(named, opened);
}

// Opens a plain file in folder without following a link or waiting (a pipe put there meanwhile
// must not block); -1 for anything else. Read access suffices for the lock, write access serves a
// temporary made without read permission.
int openPlainFile(int folder, const char* name)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(folder, name, O_WRONLY | flags);
    struct stat status;
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes name when it is a temporary of a writer that is gone: a plain file whose lock no process
// holds (a writer holds the lock on its temporary from making it until it is renamed or removed).
void removeIfStale(int folder, const char* name)
{
    struct stat status;
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return;
    const int fd = openPlainFile(folder, name);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && nameStillOpens(folder, name, fd))
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

// Removes the temporaries that killed writers left in folder. Best effort: what cannot be looked
// at or removed stays.
void removeStaleTemporaries(int folder)
{
    const int listed = ::dup(folder);
    if (listed < 0)
        return;
    DIR* listing = ::fdopendir(listed);
    if (!listing) {
        ::close(listed);
        return;
    }
    while (const dirent* entry = ::readdir(listing))
        if (isTemporaryName(entry->d_name))
            removeIfStale(folder, entry->d_name);
    ::closedir(listing);
}

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A folder and a name in it, as the system's bytes.
struct Place
{
    QByteArray folder;
    QByteArray name;
};

// The most links followed from the name before giving up, as the system's own limit.
constexpr int kMostLinks = 40;

// Where the link at path points, as written in it; "" when path is no link that can be read.
QByteArray linkText(const QByteArray& path, qsizetype size)
{
    QByteArray text(std::max<qsizetype>(size, 1) + 1, '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), text.data(), size_t(text.size()));
        if (length < 0)
            return {};
        if (length < text.size())
            return text.left(length);
        text.resize(text.size() * 2); // the link changed meanwhile and grew
    }
}

// The place the link's text names, a relative one read from the folder the link stands in.
Place placeNamed(const Place& link, const QByteArray& text)
{
    const qsizetype slash = text.lastIndexOf('/');
    if (slash < 0)
        return {link.folder, text};
    const QByteArray folder = slash == 0 ? QByteArray("/") : text.left(slash);
    return {text.startsWith('/') ? folder : link.folder + '/' + folder, text.mid(slash + 1)};
}

// Follows the links at place to the file they end in; "" on success, else why no file there can
// be written. What cannot be looked at is left to the writer, which says why.
QString followLinks(Place& place)
{
    for (int followed = 0;; ++followed) {
        if (place.name.isEmpty() || place.name == "." || place.name == "..")
            return QStringLiteral("链接指向的是一个文件夹");
        struct stat status;
        if (::lstat((place.folder + '/' + place.name).constData(), &status) != 0)
            return {};
        if (!S_ISLNK(status.st_mode)) {
            if (followed > 0 && S_ISDIR(status.st_mode))
                return QStringLiteral("链接指向的是一个文件夹");
            if (followed > 0 && !S_ISREG(status.st_mode))
                return QStringLiteral("链接指向的是一个特殊文件");
            return {};
        }
        if (followed == kMostLinks)
            return QStringLiteral("链接过多或形成循环");
        const QByteArray text = linkText(place.folder + '/' + place.name, qsizetype(status.st_size));
        if (text.isEmpty())
            return {};
        place = placeNamed(place, text);
    }
}

// What stands at the target: nothing, or a plain file that may be replaced (with its mode).
struct Target
{
    bool exists = false;
    mode_t mode = 0;
};

} // namespace

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

QString nameProblem(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
        || std::any_of(name.cbegin(), name.cend(), isControlCharacter))
        return QStringLiteral("文件名无效");
    return {};
}

QString joinedPath(const QString& folder, const QString& name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

FolderAndName splitPath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

struct SafeWrite::Impl
{
    int folder = -1;
    int temporary = -1;
    QByteArray name;
    QByteArray temporaryName; // "" when there is no temporary to remove
    QFile device;
    QString error;

    ~Impl()
    {
        discard();
        closeDescriptor(folder);
    }

    bool fail(const QString& reason)
    {
        error = reason;
        return false;
    }
    bool failWithSystemError(const QString& what) { return fail(withSystemError(what, errno)); }

    bool open(const QString& folderPath, const QString& fileName, LinkAtName link)
    {
        const QString problem = nameProblem(fileName);
        if (!problem.isEmpty())
            return fail(problem);
        Place place{encodedPath(folderPath.isEmpty() ? QStringLiteral(".") : folderPath), encodedPath(fileName)};
        if (link == LinkAtName::WriteTarget) {
            const QString refusal = followLinks(place);
            if (!refusal.isEmpty())
                return fail(refusal);
        }
        name = place.name;
        folder = ::open(place.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            return failWithSystemError(QStringLiteral("无法打开文件夹"));
        removeStaleTemporaries(folder);
        Target target;
        return inspectTarget(target) && createTemporary(target);
    }

    // Refuses a link, a folder, anything but a plain file, and a read-only file at the target.
    bool inspectTarget(Target& target)
    {
        struct stat status;
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true;
            return failWithSystemError(QStringLiteral("无法查看文件"));
        }
        if (S_ISLNK(status.st_mode))
            return fail(QStringLiteral("该名称已是一个链接"));
        if (S_ISDIR(status.st_mode))
            return fail(QStringLiteral("该名称已是一个文件夹"));
        if (!S_ISREG(status.st_mode))
            return fail(QStringLiteral("该名称已是一个特殊文件"));
        if (!(status.st_mode & S_IWUSR) || ::faccessat(folder, name.constData(), W_OK, AT_EACCESS) != 0)
            return fail(QStringLiteral("文件是只读的"));
        target.exists = true;
        target.mode = status.st_mode & 07777;
        return true;
    }

    // A fresh file beside the target, never through a link, locked for as long as it is written;
    // a replaced file's mode is set on it before anything is written. A bounded number of names is
    // tried; none of them is left behind.
    bool createTemporary(const Target& target)
    {
        Attempt attempt = Attempt::NameTaken;
        for (int tried = 0; tried < kTemporaryAttempts && attempt == Attempt::NameTaken; ++tried)
            attempt = tryTemporary(files::temporaryName());
        if (attempt == Attempt::Failed)
            return false;
        if (attempt == Attempt::NameTaken)
            return fail(QStringLiteral("无法创建临时文件：试过%1个名称，都已被占用").arg(kTemporaryAttempts));
        if (target.exists && ::fchmod(temporary, target.mode) != 0)
            return failAndDiscard(QStringLiteral("无法设置文件权限"));
        if (!device.open(temporary, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            const QString reason = device.errorString();
            discard();
            return fail(reason);
        }
        return true;
    }

    enum class Attempt { Made, NameTaken, Failed };

    // Makes and locks candidate. Until it is locked, another writer's cleanup may take it for a
    // leftover: it holds the lock while it looks and removes it; then the name no longer stands for
    // this file and another name is tried. A lock the system refuses for good ends the attempts.
    Attempt tryTemporary(const QByteArray& candidate)
    {
        temporary = ::openat(folder, candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (temporary < 0) {
            if (errno == EEXIST)
                return Attempt::NameTaken;
            failWithSystemError(QStringLiteral("无法创建临时文件"));
            return Attempt::Failed;
        }
        if (::flock(temporary, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            dropCandidate(candidate);
            if (code == EWOULDBLOCK)
                return Attempt::NameTaken;
            fail(withSystemError(QStringLiteral("无法锁定临时文件"), code));
            return Attempt::Failed;
        }
        if (!nameStillOpens(folder, candidate.constData(), temporary)) {
            closeDescriptor(temporary);
            return Attempt::NameTaken;
        }
        temporaryName = candidate;
        return Attempt::Made;
    }

    // Removes candidate when it is still this unlocked file, and closes it.
    void dropCandidate(const QByteArray& candidate)
    {
        if (nameStillOpens(folder, candidate.constData(), temporary))
            ::unlinkat(folder, candidate.constData(), 0);
        closeDescriptor(temporary);
    }

    bool failAndDiscard(const QString& what)
    {
        const int code = errno;
        discard();
        return fail(withSystemError(what, code));
    }

    bool commit()
    {
        if (temporary < 0)
            return error.isEmpty() ? fail(QStringLiteral("临时文件已丢弃")) : false;
        device.close();
        if (::fsync(temporary) != 0)
            return failAndDiscard(QStringLiteral("写入磁盘失败"));
        Target target;
        if (!inspectTarget(target)) {
            discard();
            return false;
        }
        if (::renameat(folder, temporaryName.constData(), folder, name.constData()) != 0)
            return failAndDiscard(QStringLiteral("无法替换文件"));
        temporaryName.clear();
        closeDescriptor(temporary);
        if (::fsync(folder) != 0)
            return failWithSystemError(QStringLiteral("文件已写入，但文件夹未能写入磁盘"));
        return true;
    }

    void discard()
    {
        device.close();
        closeDescriptor(temporary);
        if (!temporaryName.isEmpty())
            ::unlinkat(folder, temporaryName.constData(), 0);
        temporaryName.clear();
    }
};

SafeWrite::SafeWrite(const QString& folder, const QString& name, LinkAtName link) : d(std::make_unique<Impl>())
{
    d->open(folder, name, link);
}

SafeWrite::~SafeWrite() = default;

bool SafeWrite::isOpen() const { return d->temporary >= 0; }

QIODevice* SafeWrite::device() { return isOpen() ? &d->device : nullptr; }

QString SafeWrite::path() const
{
    return isOpen() ? QStringLiteral("/proc/self/fd/%1").arg(d->temporary) : QString();
}

bool SafeWrite::commit() { return d->commit(); }

void SafeWrite::discard() { d->discard(); }

QString SafeWrite::errorString() const { return d->error; }

QString writeFile(const QString& folder, const QString& name, const QByteArray& content, LinkAtName link)
{
    SafeWrite file(folder, name, link);
    if (!file.isOpen())
        return file.errorString();
    if (file.device()->write(content) != content.size())
        return QStringLiteral("写入失败：") + file.device()->errorString();
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace files
