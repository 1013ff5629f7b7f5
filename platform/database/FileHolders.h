#pragma once
// Which other processes have a file open, seen through /proc for the processes this user may
// inspect. Each open descriptor is placed by what /proc/<pid>/fdinfo shows for it: its mount,
// which that process's /proc/<pid>/mountinfo maps to a device (major:minor), and on kernels from
// 5.14 on its inode number. So a process that opened the file through a bind mount, or from
// another mount namespace (a sandbox, a container), is seen, and the scan never reaches into the
// file system a descriptor is on: a file open on a stalled network or FUSE mount elsewhere on the
// machine cannot hold it up. Only a descriptor on the file's own device, with the file's inode
// number where fdinfo shows one, is looked at (a stat of its link): that tells it from a namesake
// inode of another subvolume of the same file system, and it is how the file is told from the
// other files of its device on kernels that show no inode number. Not seen: a process on another
// machine sharing the folder, and a descriptor on a mount no longer attached anywhere (lazily
// unmounted).
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace database {

// A process that has a file open.
struct FileHolder
{
    qint64 pid = 0;
    QString program; // its name as /proc/<pid>/comm tells it; "" when that cannot be read
    bool operator==(const FileHolder&) const = default;
};

// The processes other than this one that have the file at path open, under any of its names (the
// same file since renamed or replaced counts), in the order /proc lists them. None (no list) when
// the look cannot be made: path cannot be opened to look, /proc cannot be listed, or this process's
// own /proc/self/fdinfo or /proc/self/mountinfo does not place the file.
std::optional<QList<FileHolder>> lookForOtherProcessesWithFileOpen(const QString& path);
// The same look with /proc at procRoot, or a tree laid out like it.
std::optional<QList<FileHolder>> lookForOtherProcessesWithFileOpen(const QString& path, const QByteArray& procRoot);

// The processes lookForOtherProcessesWithFileOpen finds; empty also when the look cannot be made.
QList<FileHolder> otherProcessesWithFileOpen(const QString& path);

} // namespace database
