#pragma once
// Makes the database file the program ships with: every table, the code and data tables empty,
// and the built-in administrator with all seven rights. The program itself never creates the file,
// a table or a field; this is the only place that does (the program only adds a missing index).
#include <QString>
#include <functional>

namespace quillmark::setup {

// The name of the built-in administrator.
inline const QString kAdministratorName = QStringLiteral("系统管理员");

// A new database password: 28 random upper-case letters, more than 128 random bits. (Passwords of
// six letters made by earlier versions keep working: the program reads whatever the file holds.)
QString randomDbPassword();

// Called with the folder as a run stopped at that point (power loss, kill) would leave it.
using SetupStepHook = std::function<void()>;

// Makes the encrypted database at path, keyed with password, with the administrator's password
// stored in its hash form. Refuses an existing file. The file is built under a temporary name and
// renamed when complete; a failure removes the temporary file and its journal. beforeCommit, when
// given, runs once every table is written and before they are committed. On failure returns false
// and puts the reason into *error (never the password).
bool makeDatabase(const QString& path, const QString& password, const QString& adminPassword, QString* error,
                  const SetupStepHook& beforeCommit = {});

// Writes the database password into the password file of folder, atomically and readable only by
// its owner.
bool writeDbPasswordFile(const QString& folder, const QString& password, QString* error);

// Makes "Invoice.mdb" in folder, keyed with the password of the folder's password file, or with a
// new random password written to that file first when there is none: the database never exists
// without the file that opens it, and an existing password file is never replaced. Refuses while the
// folder holds a database, its journal or what an interrupted restore or backup left (the program's
// start recovers that). Temporary files that an interrupted run left are removed first; a failed run
// removes what it made. afterKeyWritten and beforeCommit, when given, run at those points of the run.
bool installDatabase(const QString& folder, const QString& adminPassword, QString* error,
                     const SetupStepHook& afterKeyWritten = {}, const SetupStepHook& beforeCommit = {});

} // namespace quillmark::setup
