#pragma once
// Whole-file copies of an encrypted database that are safe to rename over a live file. A copy goes
// page by page through SQLCipher's backup between two connections keyed alike (the key is never put
// into SQL text) into a new file of mode 0600 beside its destination, so only the database's own
// pages are copied; it is checked with PRAGMA integrity_check, flushed to disk and only then renamed
// into place.
//
// A temporary copy is held by an flock of the process making it for as long as that process uses
// it. A copy whose lock anyone can take is a leftover of a process that was cut short; each new copy
// removes such leftovers from its folder first.
#include "platform/database/DatabaseError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace database {

// A failed copy or file operation. systemError() is the errno behind it, 0 when the failure is not
// one of the operating system (the file is no database for this key, it is damaged, and so on).
class CopyError : public Error
{
public:
    CopyError(const QString& text, int systemError) : Error(text, systemError) {}
};

// A rename or link that took place but whose folder could not be flushed to disk afterwards: the
// new name is in place now, but a power loss may still undo it.
class UnconfirmedError : public CopyError
{
public:
    using CopyError::CopyError;
};

// An exclusive flock on a file, held for as long as the object lives (or until release()).
class FileLock
{
public:
    FileLock() = default;
    // Opens path and takes its lock; throws CopyError when the file cannot be opened, is no regular
    // file (EINVAL, ELOOP for a link; the text says what it is) or another process holds the lock
    // (EWOULDBLOCK). Only regular files are opened, without following a link and without waiting,
    // so a FIFO of that name never blocks.
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock of path when no process holds it, else an empty lock (also for a missing file and
    // for anything that is not a regular file).
    static FileLock ifUnheld(const QString& path);
    // Takes over fd, an open file whose lock this process has just taken.
    static FileLock ofLockedFile(int fd);

    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// A checked copy in a new file of mode 0600, locked while this object lives. Unless it was renamed
// into place, the file and its journal are removed when the object goes.
class TemporaryCopy
{
public:
    TemporaryCopy(QString path, FileLock lock);
    ~TemporaryCopy();
    TemporaryCopy(TemporaryCopy&& other) noexcept;
    TemporaryCopy& operator=(TemporaryCopy&&) = delete;
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    const QString& path() const { return m_path; }

    // Flushes the file to disk, renames it over target in one step and flushes the folder. Close
    // every connection to the file first. Throws CopyError; the copy is then still temporary,
    // except for UnconfirmedError: the copy is then target, only the folder's flush failed.
    void renameOver(const QString& target);

private:
    QString m_path;
    FileLock m_lock;
};

// Copies the database at sourcePath, opened read-only and unlocked with key, into a new file in
// folder. The copy carries the same key and only the pages of the database (whatever follows them
// in the source file is left out), is readable only by its owner and has passed integrity_check.
// Leftover copies in folder are removed first. On failure nothing is left behind. A source or copy
// that is no database for key or is damaged throws CopyError with errno 0; one that another program
// holds locked, EBUSY; a failing or full disk, its errno; a source that is a folder, EISDIR, and
// one that is any other kind of non-file (a FIFO, a device), EINVAL, the text saying what it is. A
// folder where no new name can be locked and reached again by its path gives up after a bounded
// number of names (EEXIST). Texts are Chinese, with the system's or SQLite's own text after the
// reason.
TemporaryCopy copyToTemporary(const QString& sourcePath, const QByteArray& key, const QString& folder);

// Copies the database at sourcePath (unlocked with key) to targetPath, replacing a file of that
// name only once the copy is complete, checked and on disk; a failure leaves an existing target
// untouched, except for UnconfirmedError: the copy is then in place, only the folder's flush failed.
void copyDatabase(const QString& sourcePath, const QByteArray& key, const QString& targetPath);

// The temporary copies in folder and their journals, in use or not (file names).
QStringList temporaryCopyFiles(const QString& folder);

// Removes from folder the temporary copies no process holds, with their journals, and journals
// whose copy is gone: the leftovers of copies that were cut short. Only regular files are opened or
// removed; anything else of such a name is left alone.
void removeStaleCopies(const QString& folder);

// Renames from over to in one step and flushes the folder. Throws CopyError when the rename fails
// and UnconfirmedError when only the folder's flush does.
void renameFile(const QString& from, const QString& to);

// Gives the file at from a second name, to (a hard link; to must not exist), and flushes the
// folder. Throws CopyError when the link fails and UnconfirmedError when only the flush does.
void linkFile(const QString& from, const QString& to);

// SQLite's own exclusive lock on a database file, which every SQLite connection of any process
// respects, held through a connection of its own (keyed with key) for as long as the object lives.
// Taking it rolls a transaction that a process cut short back into the file from its journal. A
// file whose first page does not open with key (a damaged database) is locked all the same. Also
// holds an flock on the file, as FileLock does. Throws CopyError: EBUSY when another connection
// holds the database (a transaction, a read in progress) or another process has the file open at
// all (otherProcessesWithFileOpen, FileHolders.h), EINVAL when the path is no regular file.
class ExclusiveLock
{
public:
    ExclusiveLock(const QString& path, const QByteArray& key);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    // Releases both locks: SQLite's first, since closing any descriptor of the file drops every
    // fcntl lock this process holds on it.
    void release();

private:
    void takeWithoutReading(const QString& path);

    FileLock m_marker;
    sqlite3* m_db = nullptr;
    bool m_lockedWithoutReading = false;
};

// Removes a file; a missing file is no failure. Returns false when it could not be removed.
bool removeFile(const QString& path);

// One entry of a database's schema (sqlite_master): a table, index, trigger or view, with the
// table it belongs to and the SQL text SQLite keeps for it.
struct SchemaObject
{
    QString type;
    QString name;
    QString table;
    QString sql;
};

class Connection;

// Every entry of the open database's schema, in the order SQLite keeps them.
QList<SchemaObject> schemaObjects(Connection& connection);

// Every entry that the SQL script makes in a new, empty database. Throws Error.
QList<SchemaObject> schemaObjectsOfScript(const QString& script);

} // namespace database
