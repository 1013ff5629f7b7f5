#pragma once
// Makes the database file the program ships with: every table, the code and data tables empty,
// and the built-in administrator with all seven rights. The program itself never creates the file,
// a table or a field; this is the only place that does.
#include <QString>

namespace quillmark::setup {

// The name of the built-in administrator.
inline const QString kAdministratorName = QStringLiteral("系统管理员");

// The schema of every table, as one SQL script.
QString schemaSql();

// Six random upper-case letters: a new database password.
QString randomDbPassword();

// Makes the encrypted database at path, keyed with password, with the administrator's password
// stored in its hash form. Refuses an existing file. The file is built under a temporary name and
// renamed when complete, so a failure leaves no half-made database. On failure returns false and
// puts the reason into *error (never the password).
bool makeDatabase(const QString& path, const QString& password, const QString& adminPassword, QString* error);

// Writes the database password into the password file of folder, readable only by its owner.
bool writeDbPasswordFile(const QString& folder, const QString& password, QString* error);

// Makes "Invoice.mdb" in folder with a new random password and writes that password's file.
bool installDatabase(const QString& folder, const QString& adminPassword, QString* error);

} // namespace quillmark::setup
