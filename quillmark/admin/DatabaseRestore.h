#pragma once
// Puts a backup file in place of the live database file. The backup's pages are copied through
// SQLCipher's backup into a locked file beside the live one (mode 0600); the copy must open with the
// installation's key, pass integrity_check, hold exactly the shipped schema (every table, index,
// trigger and view, once the indexes that earlier builds lacked are added), the built-in
// administrator and autonumbers that can still give a new value. SQLite's own exclusive lock on the live file is held from before the copy until
// the new file is in place, so no other program is inside the database meanwhile, and a transaction
// a program cut short is rolled back into the old file first. Then the old file is kept under a
// second name (a hard link) and the copy renamed straight over the live file, so the live file is
// always the old or the new database. The old file goes once the new one is open and on disk; if
// the new one does not open, the old file is renamed back and reopened. Failures throw
// database::CopyError, and the old database is then the live one: a file that is no backup of
// this installation with kRefusedBackupError, a failing or full disk with its errno, a database
// another program holds (the live one or the backup) with kDatabaseInUseError.
//
// Another program that merely has the live file open is refused before the copy. One that opens it
// after that look has the old file open once the new one is in place: it reads the old data, and
// SQLite refuses its writes ("attempt to write a readonly database") since the file is gone from
// its name. Such programs are looked for again after the rename and named in the result.
#include "quillmark/admin/MaintenanceRun.h"

#include <QString>

namespace database {
class Connection;
}

namespace quillmark {

// errno of a refused backup file (damaged, another key, another schema, no administrator).
inline constexpr int kRefusedBackupError = 22; // EINVAL
// errno of a restore refused because another program holds the live database or the backup.
inline constexpr int kDatabaseInUseError = 16; // EBUSY

// Restores backupPath over the live database at livePath, keyed with the program's password, and
// leaves the shared connection open on livePath. What an earlier restore or backup cut short beside
// livePath is recovered first. Refused with kDatabaseInUseError while another program holds the
// live database. When the new file is in place but its folder could not be flushed, the old file
// stays under its second name for the next start's recovery, and the result says why. The result
// names the other programs that still have the old file open.
PlacedFile restoreDatabase(const QString& backupPath, const QString& livePath);

// Why the open database is no backup of this installation, in Chinese: the first schema object
// that is missing, changed or not the program's, a missing administrator, or a table whose
// autonumber is at its end (no record could be added); "" when it is one.
QString backupRefusal(database::Connection& candidate);

} // namespace quillmark
