#include "platform/database/FileHolders.h"

#include "platform/files/FileNames.h"

#include <QByteArray>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace database {
namespace {

// Where an open file lives, as /proc/<pid>/fdinfo/<fd> tells it.
struct OpenFileId
{
    QByteArray mount;
    QByteArray inode;
    bool operator==(const OpenFileId&) const = default;
};

// The start of a small file of /proc ("" when it cannot be read); the fields looked for are first.
QByteArray readStart(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray data(4096, Qt::Uninitialized);
    const ssize_t got = ::read(fd, data.data(), data.size());
    ::close(fd);
    data.resize(got > 0 ? got : 0);
    return data;
}

// The value of the line "name:\tvalue" in text, "" when there is none.
QByteArray fieldOf(const QByteArray& text, const QByteArray& name)
{
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// The mount and inode of an open descriptor; none when its fdinfo cannot be read or lacks either.
std::optional<OpenFileId> idOfDescriptor(const QByteArray& fdinfo)
{
    const QByteArray text = readStart(fdinfo);
    OpenFileId id{fieldOf(text, "mnt_id"), fieldOf(text, "ino")};
    if (id.mount.isEmpty() || id.inode.isEmpty())
        return std::nullopt;
    return id;
}

bool isProcessId(const QByteArray& name)
{
    bool isNumber = false;
    name.toLongLong(&isNumber);
    return isNumber;
}

// The file looked for: its mount and inode as /proc shows them for a descriptor of this process,
// and its device and inode.
struct Target
{
    OpenFileId id;
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<Target> targetOf(const QString& path)
{
    // O_PATH opens no file: a FIFO or device of that name is not woken.
    const int fd = ::open(files::encodedPath(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat file {};
    const std::optional<OpenFileId> id = idOfDescriptor("/proc/self/fdinfo/" + QByteArray::number(fd));
    const bool known = id && ::fstat(fd, &file) == 0;
    ::close(fd);
    if (!known)
        return std::nullopt;
    return Target{*id, file.st_dev, file.st_ino};
}

// Whether the descriptor fd of process pid is the target. Its link is followed only when /proc
// shows it on the target's own mount with the target's inode number.
bool isTarget(const QByteArray& pid, const QByteArray& fd, const Target& target)
{
    const QByteArray folder = "/proc/" + pid;
    if (idOfDescriptor(folder + "/fdinfo/" + fd) != target.id)
        return false;
    struct stat file {};
    return ::stat((folder + "/fd/" + fd).constData(), &file) == 0 && file.st_dev == target.device
           && file.st_ino == target.inode;
}

QString programOf(const QByteArray& pid)
{
    return QString::fromLocal8Bit(readStart("/proc/" + pid + "/comm").trimmed());
}

} // namespace

QList<FileHolder> otherProcessesWithFileOpen(const QString& path)
{
    QList<FileHolder> holders;
    const std::optional<Target> target = targetOf(path);
    if (!target)
        return holders;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    for (const QByteArray& pid : files::entryNames("/proc")) {
        if (!isProcessId(pid) || pid == self)
            continue;
        for (const QByteArray& fd : files::entryNames("/proc/" + pid + "/fdinfo")) {
            if (isTarget(pid, fd, *target)) {
                holders.append({pid.toLongLong(), programOf(pid)});
                break;
            }
        }
    }
    return holders;
}

} // namespace database
