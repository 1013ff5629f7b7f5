#pragma once
// Puts a backup file in place of the live database file. The backup's pages are copied through
// SQLCipher's backup into a locked file beside the live one (mode 0600); the copy must open with the
// installation's key, pass integrity_check, hold exactly the shipped schema (every table, index,
// trigger and view, once the indexes that earlier builds lacked are added) and the built-in
// administrator. Only then is the old file kept under a second name (a hard link) and the copy
// renamed straight over the live file, so the live file is always the old or the new database. The
// old file goes once the new one is open; if it does not open, the old file is renamed back and
// reopened. Failures throw database::CopyError.
#include <QString>

namespace database {
class Connection;
}

namespace quillmark {

// errno of a refused backup file (damaged, another key, another schema, no administrator).
inline constexpr int kRefusedBackupError = 22; // EINVAL

// Restores backupPath over the live database at livePath, keyed with the program's password, and
// leaves the shared connection open on livePath. What an earlier restore or backup cut short beside
// livePath is recovered first.
void restoreDatabase(const QString& backupPath, const QString& livePath);

// Why the open database is no backup of this installation; "" when it is one.
QString backupRefusal(database::Connection& candidate);

} // namespace quillmark
