#pragma once
// Whole-file copies of an encrypted database that are safe to rename over a live file. A copy goes
// into a new file of mode 0600 beside its destination, either page by page through SQLCipher's
// backup between two connections keyed alike (the key is never put into SQL text) or byte for
// byte; it is checked with PRAGMA integrity_check, flushed to disk and only then renamed into place.
#include "platform/database/DatabaseError.h"

#include <QByteArray>
#include <QString>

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

// Copies the database at sourcePath, opened read-only and unlocked with key, into a new file in
// folder and returns that file's path. The copy carries the same key, is readable only by its
// owner, has passed integrity_check and is on disk. On failure nothing is left behind.
QString copyToTemporary(const QString& sourcePath, const QByteArray& key, const QString& folder);

// Copies the database at sourcePath (unlocked with key) to targetPath, replacing a file of that
// name only once the copy is complete and checked; a failure leaves an existing target untouched.
void copyDatabase(const QString& sourcePath, const QByteArray& key, const QString& targetPath);

// Copies the file at sourcePath byte for byte into a new file of mode 0600 in folder, on disk when
// this returns, and returns its path. On failure nothing is left behind.
QString copyFileToTemporary(const QString& sourcePath, const QString& folder);

class Connection;

// Throws CopyError unless PRAGMA integrity_check on the open connection answers "ok".
void requireIntegrity(Connection& connection);

// Renames from over to in one step and flushes the folder. Throws CopyError.
void renameFile(const QString& from, const QString& to);

// Removes a file; a missing file is no failure. Returns false when it could not be removed.
bool removeFile(const QString& path);

} // namespace database
