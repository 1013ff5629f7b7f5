#include "platform/database/FileHolders.h"

#include "tests/platform/database/SandboxedHolder.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace database {
void PrintTo(const FileHolder& holder, std::ostream* out)
{
    *out << holder.program.toStdString() << " (" << holder.pid << ')';
}
} // namespace database

namespace {

using testing_support::readFileBytes;
using Holders = QList<database::FileHolder>;

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A process of another program ("sleep") with path open as its standard input until it is killed.
class Holder
{
public:
    explicit Holder(const QString& path)
    {
        m_process.setStandardInputFile(path);
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        EXPECT_TRUE(m_process.waitForStarted()); // by now the program runs with its input open
    }
    ~Holder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    database::FileHolder expected() const { return {m_process.processId(), QStringLiteral("sleep")}; }

private:
    QProcess m_process;
};

TEST(FileHolders, AnotherProcessIsSeenUnderEveryNameOfTheFileItHoldsEvenOnceTheFileIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString live = dir.filePath(QStringLiteral("Invoice.mdb"));
    const QString aside = dir.filePath(QStringLiteral("Invoice.mdb.before-restore"));
    const QString other = dir.filePath(QStringLiteral("other"));
    writeText(live, "old");
    writeText(other, "other");
    QFile ownDescriptor(live); // this process's own descriptors do not count
    ASSERT_TRUE(ownDescriptor.open(QIODevice::ReadOnly));
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), QList<database::FileHolder>{});

    const Holder holder(live);
    const QList<database::FileHolder> held{holder.expected()};
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), held);
    EXPECT_EQ(database::otherProcessesWithFileOpen(other), QList<database::FileHolder>{});

    // The file gets a second name and a new file is renamed over its first one, as a restore does.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(aside).constData()), 0);
    const QString replacement = dir.filePath(QStringLiteral("new"));
    writeText(replacement, "new");
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(live).constData()), 0);
    EXPECT_EQ(database::otherProcessesWithFileOpen(aside), held);
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), QList<database::FileHolder>{});
    EXPECT_EQ(database::otherProcessesWithFileOpen(dir.filePath(QStringLiteral("missing"))), QList<database::FileHolder>{});
}

} // namespace

namespace {

// The value of a line "name:\tvalue" this process's /proc/self/fdinfo shows for a descriptor of
// path; "" when there is none.
QByteArray ownFdinfoField(const QString& path, const QByteArray& name)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    const QByteArray text = readFileBytes(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    ::close(fd);
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

// The line of this process's mountinfo for the mount with that ID.
QByteArray ownMountinfoLine(const QByteArray& mount)
{
    for (const QByteArray& line : readFileBytes(QStringLiteral("/proc/self/mountinfo")).split('\n'))
        if (line.startsWith(mount + ' '))
            return line;
    return {};
}

void makeLink(const QString& target, const QString& link)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString() << ": " << std::strerror(errno);
}

// A folder laid out like /proc: its "self" is this process's own /proc/self, and each process added
// has one descriptor, its fdinfo text and its link to a file, beside its mountinfo and comm.
class FakeProc
{
public:
    FakeProc()
    {
        EXPECT_TRUE(m_root.isValid());
        makeLink(QStringLiteral("/proc/self"), m_root.filePath(QStringLiteral("self")));
    }

    void addProcess(int pid, const QByteArray& program, const QByteArray& mountinfo, const QByteArray& fdinfo,
                    const QString& file)
    {
        const QString folder = m_root.filePath(QString::number(pid));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fdinfo")));
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fd")));
        writeText(folder + QStringLiteral("/comm"), program + '\n');
        writeText(folder + QStringLiteral("/mountinfo"), mountinfo);
        writeText(folder + QStringLiteral("/fdinfo/3"), fdinfo);
        makeLink(file, folder + QStringLiteral("/fd/3"));
    }
    QByteArray root() const { return QFile::encodeName(m_root.path()); }

private:
    QTemporaryDir m_root;
};

Holders sortedByPid(Holders holders)
{
    std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return holders;
}

// Each descriptor is placed by the device its mount is on, as the process's own mountinfo maps its
// mount ID, and by its inode number where fdinfo shows one (kernels from 5.14 on). Where fdinfo
// shows none, a descriptor on the file's device is told from the device's other files by a stat of
// its link; the link of a descriptor on any other device is never followed.
TEST(FileHolders, DescriptorsArePlacedByTheirMountsDeviceAndFollowedOnlyOnTheFilesOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString live = dir.filePath(QStringLiteral("Invoice.mdb"));
    const QString other = dir.filePath(QStringLiteral("other"));
    writeText(live, "live");
    writeText(other, "other");
    const QByteArray liveMount = ownFdinfoField(live, "mnt_id");
    const QByteArray procMount = ownFdinfoField(QStringLiteral("/proc"), "mnt_id");
    const QByteArray liveInode = ownFdinfoField(live, "ino"); // "" on kernels before 5.14
    const QByteArray mounts = readFileBytes(QStringLiteral("/proc/self/mountinfo"));
    const QByteArray liveMountLine = ownMountinfoLine(liveMount);
    ASSERT_FALSE(liveMountLine.isEmpty()) << liveMount.toStdString();
    ASSERT_NE(liveMount, procMount);
    // The database's file system as a bind mount or another mount namespace shows it: the same
    // device under a mount ID of its own.
    const QByteArray boundMount = "1000000";
    const QByteArray boundMounts = boundMount + liveMountLine.mid(liveMountLine.indexOf(' ')) + '\n';
    const auto fdinfo = [](const QByteArray& mount, const QByteArray& inode = {}) {
        return "pos:\t0\nflags:\t0100002\nmnt_id:\t" + mount + '\n' + (inode.isEmpty() ? "" : "ino:\t" + inode + '\n');
    };

    struct Case
    {
        int pid;
        QByteArray program;
        QByteArray mountinfo;
        QByteArray fdinfo;
        QString file;
    };
    const std::vector<Case> cases = {
        {101, "noInode", mounts, fdinfo(liveMount), live},
        {102, "neighbour", mounts, fdinfo(liveMount), other},
        {103, "remote", mounts, fdinfo(procMount), live}, // its link is not followed
        {104, "bound", boundMounts, fdinfo(boundMount), live},
        {105, "namesake", mounts, fdinfo(liveMount, liveInode), other}, // another subvolume's inode
        {106, "inode", mounts, fdinfo(liveMount, liveInode), live},
    };
    FakeProc proc;
    for (const Case& c : cases)
        proc.addProcess(c.pid, c.program, c.mountinfo, c.fdinfo, c.file);

    const std::optional<Holders> seen = database::lookForOtherProcessesWithFileOpen(live, proc.root());
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(sortedByPid(*seen),
              (Holders{{101, QStringLiteral("noInode")}, {104, QStringLiteral("bound")}, {106, QStringLiteral("inode")}}));
}

// The look tells "none found" from "could not look": no /proc, or one that does not place the file
// for this process itself.
TEST(FileHolders, ALookThatCannotBeMadeIsToldFromOneThatFindsNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString live = dir.filePath(QStringLiteral("Invoice.mdb"));
    writeText(live, "live");
    EXPECT_EQ(database::lookForOtherProcessesWithFileOpen(live), std::optional<Holders>(Holders{}));

    // A tree whose "self" shows this process's descriptors, with a mountinfo of the given text
    // (none when null).
    const auto selfWithMountinfo = [](const QByteArray& mountinfo) {
        return [mountinfo](const QString& root) {
            EXPECT_TRUE(QDir(root).mkdir(QStringLiteral("self")));
            makeLink(QStringLiteral("/proc/self/fdinfo"), root + QStringLiteral("/self/fdinfo"));
            if (!mountinfo.isNull())
                writeText(root + QStringLiteral("/self/mountinfo"), mountinfo);
            return QFile::encodeName(root);
        };
    };
    struct Case
    {
        const char* name;
        std::function<QByteArray(const QString& root)> procRoot; // made in the empty folder root
        QString path;
    };
    const QByteArray procLine = ownMountinfoLine(ownFdinfoField(QStringLiteral("/proc"), "mnt_id"));
    const std::vector<Case> cases = {
        {"no /proc", [](const QString& root) { return QFile::encodeName(root + QStringLiteral("/none")); }, live},
        {"no mountinfo", selfWithMountinfo(QByteArray()), live},
        {"a mountinfo without the file's mount", selfWithMountinfo(procLine + '\n'), live},
        {"a file that cannot be opened", [](const QString&) { return QByteArray("/proc"); },
         dir.filePath(QStringLiteral("missing"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        EXPECT_EQ(database::lookForOtherProcessesWithFileOpen(c.path, c.procRoot(root.path())), std::nullopt);
    }
}

// A program that opened the database through a bind mount of its folder, in this mount namespace or
// in one of its own (a sandbox, a container), has another mount ID for the same file.
TEST(FileHolders, AProcessThatOpenedTheFileThroughABindMountIsSeen)
{
    QTemporaryDir dir;
    QTemporaryDir mountPoint;
    ASSERT_TRUE(dir.isValid() && mountPoint.isValid());
    const QString live = dir.filePath(QStringLiteral("Invoice.mdb"));
    writeText(live, "live");
    if (::geteuid() != 0)
        GTEST_SKIP() << "a bind mount needs root";
    {
        const testing_support::SandboxedHolder sandboxed(dir.path(), QStringLiteral("Invoice.mdb"));
        if (!sandboxed.unavailable().isEmpty())
            GTEST_SKIP() << sandboxed.unavailable().toStdString();
        EXPECT_EQ(database::otherProcessesWithFileOpen(live), Holders{sandboxed.expected()});
    }

    struct BindMount
    {
        QByteArray path;
        ~BindMount() { ::umount2(path.constData(), MNT_DETACH); }
    } const bound{QFile::encodeName(mountPoint.path())};
    ASSERT_EQ(::mount(QFile::encodeName(dir.path()).constData(), bound.path.constData(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    const Holder holder(mountPoint.filePath(QStringLiteral("Invoice.mdb")));
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), Holders{holder.expected()});
}

} // namespace
