#include "platform/database/FileHolders.h"

#include "platform/files/FileNames.h"

#include <QHash>
#include <charconv>
#include <fcntl.h>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace database {
namespace {

// An open descriptor, closed with this object; -1 when the open failed.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

Descriptor openFolder(int at, const QByteArray& path, int flags = O_RDONLY)
{
    return Descriptor(::openat(at, path.constData(), flags | O_DIRECTORY | O_CLOEXEC));
}

// The start of a small file of /proc, read into buffer; "" when it cannot be read. Nothing is
// allocated: the look reads one such file per descriptor on the machine.
std::string_view readStart(int folder, const char* name, std::span<char> buffer)
{
    const int fd = ::openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    ::close(fd);
    return got > 0 ? std::string_view(buffer.data(), size_t(got)) : std::string_view();
}

// A whole file of /proc; "" when it cannot be read.
QByteArray readWhole(int folder, const QByteArray& name)
{
    QByteArray text;
    const Descriptor file(::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return text;
    char chunk[8192];
    for (ssize_t got; (got = ::read(file.fd(), chunk, sizeof chunk)) > 0;)
        text.append(chunk, got);
    return text;
}

// The number at the start of text after any blanks; none when there is none.
std::optional<quint64> numberAt(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    quint64 value = 0;
    const auto [end, error] = std::from_chars(text.data() + first, text.data() + text.size(), value);
    if (error != std::errc() || (end != text.data() + text.size() && *end != ' ' && *end != '\t'))
        return std::nullopt;
    return value;
}

// The number on the line "name:\tvalue" of an fdinfo text; none when no whole line has it.
std::optional<quint64> fieldOf(std::string_view text, std::string_view name)
{
    for (size_t end = 0; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        const std::string_view line = text.substr(0, end);
        if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
            return numberAt(line.substr(name.size() + 1));
    }
    return std::nullopt;
}

// A mount of a mountinfo text: "36 35 98:0 /root /mount/point ...", its ID and its device.
struct Mount
{
    quint64 id = 0;
    QByteArray device; // major:minor
};

QList<Mount> mountsIn(const QByteArray& mountinfo)
{
    QList<Mount> mounts;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        if (const std::optional<quint64> id = numberAt(std::string_view(fields[0].constData(), size_t(fields[0].size()))))
            mounts.append({*id, fields[2]});
    }
    return mounts;
}

bool isProcessId(const QByteArray& name)
{
    bool isNumber = false;
    name.toLongLong(&isNumber);
    return isNumber;
}

// The file looked for.
struct Target
{
    QByteArray device;            // of its mount, as mountinfo shows it
    std::optional<quint64> inode; // as fdinfo shows it; none on kernels before 5.14
    struct stat file {};          // as stat shows it
};

// What one look knows: the file looked for and, of the mounts seen so far, which are on its device.
// Mount IDs are unique on the machine whatever the mount namespace, so what one process's
// mountinfo tells of a mount holds for every process.
class Look
{
public:
    Look(const QByteArray& procRoot, int proc, Target target, const QList<Mount>& ownMounts)
        : m_procRoot(procRoot + '/')
        , m_proc(proc)
        , m_target(std::move(target))
    {
        add(ownMounts);
    }

    // Whether process pid has the file open under any name.
    bool isHeldBy(const QByteArray& pid)
    {
        const Descriptor fdinfo = openFolder(m_proc, pid + "/fdinfo");
        if (!fdinfo.isOpen())
            return false;
        Process process{pid, false, {}};
        for (const QByteArray& fd : files::entryNames(m_procRoot + pid + "/fdinfo")) {
            char buffer[256];
            const std::string_view text = readStart(fdinfo.fd(), fd.constData(), buffer);
            const std::optional<quint64> mount = fieldOf(text, "mnt_id");
            if (!mount || !isOnTargetDevice(*mount, process))
                continue;
            const std::optional<quint64> inode = fieldOf(text, "ino");
            if (inode && m_target.inode && *inode != *m_target.inode)
                continue;
            if (linkLeadsToTarget(process, fd))
                return true;
        }
        return false;
    }

private:
    struct Process
    {
        QByteArray pid;
        bool mountsRead;
        Descriptor links; // its fd folder, opened once needed
    };

    void add(const QList<Mount>& mounts)
    {
        for (const Mount& mount : mounts)
            m_onTargetDevice.insert(mount.id, mount.device == m_target.device);
    }

    // Whether the mount is on the file's device; a mount not seen yet is looked up in the
    // process's own mountinfo, read once for it.
    bool isOnTargetDevice(quint64 mount, Process& process)
    {
        if (!m_onTargetDevice.contains(mount) && !process.mountsRead) {
            add(mountsIn(readWhole(m_proc, process.pid + "/mountinfo")));
            process.mountsRead = true;
        }
        return m_onTargetDevice.value(mount, false);
    }

    // The link is followed only for a descriptor on the file's own device, which was just opened.
    bool linkLeadsToTarget(Process& process, const QByteArray& fd)
    {
        if (!process.links.isOpen())
            process.links = openFolder(m_proc, process.pid + "/fd", O_PATH);
        struct stat file {};
        return ::fstatat(process.links.fd(), fd.constData(), &file, 0) == 0 && file.st_dev == m_target.file.st_dev
               && file.st_ino == m_target.file.st_ino;
    }

    QByteArray m_procRoot;
    int m_proc;
    Target m_target;
    QHash<quint64, bool> m_onTargetDevice;
};

QString programOf(int proc, const QByteArray& pid)
{
    char buffer[64];
    const std::string_view name = readStart(proc, (pid + "/comm").constData(), buffer);
    return QString::fromLocal8Bit(QByteArray(name.data(), qsizetype(name.size())).trimmed());
}

} // namespace

std::optional<QList<FileHolder>> lookForOtherProcessesWithFileOpen(const QString& path, const QByteArray& procRoot)
{
    const Descriptor proc = openFolder(AT_FDCWD, procRoot, O_PATH);
    // O_PATH opens no file: a FIFO or device of that name is not woken.
    const Descriptor file(::open(files::encodedPath(path).constData(), O_PATH | O_CLOEXEC));
    if (!proc.isOpen() || !file.isOpen())
        return std::nullopt;
    Target target;
    char buffer[256];
    const std::string_view own =
        readStart(proc.fd(), ("self/fdinfo/" + QByteArray::number(file.fd())).constData(), buffer);
    const std::optional<quint64> ownMount = fieldOf(own, "mnt_id");
    target.inode = fieldOf(own, "ino");
    const QList<Mount> ownMounts = mountsIn(readWhole(proc.fd(), "self/mountinfo"));
    for (const Mount& mount : ownMounts)
        if (ownMount && mount.id == *ownMount)
            target.device = mount.device;
    if (target.device.isEmpty() || ::fstat(file.fd(), &target.file) != 0)
        return std::nullopt;

    Look look(procRoot, proc.fd(), target, ownMounts);
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    QList<FileHolder> holders;
    for (const QByteArray& pid : files::entryNames(procRoot)) {
        if (isProcessId(pid) && pid != self && look.isHeldBy(pid))
            holders.append({pid.toLongLong(), programOf(proc.fd(), pid)});
    }
    return holders;
}

std::optional<QList<FileHolder>> lookForOtherProcessesWithFileOpen(const QString& path)
{
    return lookForOtherProcessesWithFileOpen(path, "/proc");
}

QList<FileHolder> otherProcessesWithFileOpen(const QString& path)
{
    return lookForOtherProcessesWithFileOpen(path).value_or(QList<FileHolder>());
}

} // namespace database
