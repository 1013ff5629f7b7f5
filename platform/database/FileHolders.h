#pragma once
// Which other processes have a file open, seen through /proc for the processes this user may
// inspect. Each open descriptor is compared with the file by the mount and inode number that
// /proc/<pid>/fdinfo shows for it, so the scan never reaches into the file system a descriptor is
// on: a file open on a stalled network or FUSE mount elsewhere on the machine cannot hold it up.
// Only a descriptor on the file's own mount with the file's inode number is looked at (stat) to
// tell it from a namesake inode of another subvolume. Not seen: a process that opened the file
// through another mount of its file system (a bind mount), and one on another machine sharing the
// folder.
#include <QList>
#include <QString>

namespace database {

// A process that has a file open.
struct FileHolder
{
    qint64 pid = 0;
    QString program; // its name as /proc/<pid>/comm tells it; "" when that cannot be read
    bool operator==(const FileHolder&) const = default;
};

// The processes other than this one that have the file at path open, under any of its names (the
// same file since renamed or replaced counts), in the order /proc lists them. Empty when path
// cannot be opened to look.
QList<FileHolder> otherProcessesWithFileOpen(const QString& path);

} // namespace database
