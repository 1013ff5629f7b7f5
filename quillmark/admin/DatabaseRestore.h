#pragma once
// Puts a backup file in place of the live database file. The backup is first copied byte for byte
// beside the live file (mode 0600, on disk) and the copy must open with the installation's key, pass integrity_check, hold every table and
// column of the shipped schema and the built-in administrator; only then is the live file moved
// aside, the copy renamed in and the connection reopened. The old file goes only after the reopen
// succeeded; otherwise it is put back and reopened. Failures throw database::CopyError.
#include <QString>

namespace database {
class Connection;
}

namespace quillmark {

// errno of a refused backup file (damaged, another key, another schema, no administrator).
inline constexpr int kRefusedBackupError = 22; // EINVAL

// Restores backupPath over the live database at livePath, keyed with the program's password, and
// leaves the shared connection open on livePath.
void restoreDatabase(const QString& backupPath, const QString& livePath);

// Why the open database is no backup of this installation; "" when it is one.
QString backupRefusal(database::Connection& candidate);

} // namespace quillmark
