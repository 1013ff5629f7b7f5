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

namespace database {

// A failed copy or file operation. systemError() is the errno behind it, 0 when the failure is not
// one of the operating system (the file is no database for this key, it is damaged, and so on).
class CopyError : public Error
{
public:
    CopyError(const QString& text, int systemError) : Error(text), m_systemError(systemError) {}
    int systemError() const { return m_systemError; }

private:
    int m_systemError;
};

// An exclusive flock on a file, held for as long as the object lives (or until release()).
class FileLock
{
public:
    FileLock() = default;
    // Opens path and takes its lock; throws CopyError when the file cannot be opened or another
    // process holds the lock (EWOULDBLOCK).
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The lock of path when no process holds it, else an empty lock (also for a missing file).
    static FileLock ifUnheld(const QString& path);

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
    // every connection to the file first. Throws CopyError; the copy is then still temporary.
    void renameOver(const QString& target);

private:
    QString m_path;
    FileLock m_lock;
};

// Copies the database at sourcePath, opened read-only and unlocked with key, into a new file in
// folder. The copy carries the same key and only the pages of the database (whatever follows them
// in the source file is left out), is readable only by its owner and has passed integrity_check.
// Leftover copies in folder are removed first. On failure nothing is left behind.
TemporaryCopy copyToTemporary(const QString& sourcePath, const QByteArray& key, const QString& folder);

// Copies the database at sourcePath (unlocked with key) to targetPath, replacing a file of that
// name only once the copy is complete, checked and on disk; a failure leaves an existing target
// untouched.
void copyDatabase(const QString& sourcePath, const QByteArray& key, const QString& targetPath);

// The temporary copies in folder and their journals, in use or not (file names).
QStringList temporaryCopyFiles(const QString& folder);

// Removes from folder the temporary copies no process holds, with their journals, and journals
// whose copy is gone: the leftovers of copies that were cut short.
void removeStaleCopies(const QString& folder);

// Renames from over to in one step and flushes the folder. Throws CopyError.
void renameFile(const QString& from, const QString& to);

// Gives the file at from a second name, to (a hard link; to must not exist), and flushes the
// folder. Throws CopyError.
void linkFile(const QString& from, const QString& to);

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
