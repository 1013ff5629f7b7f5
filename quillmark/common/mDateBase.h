#pragma once
// The process-wide state of the program: the one database connection, the record set that the
// windows share, the current SQL text, the program folder, the operator who is logged in and the
// values several windows exchange. One user-interface thread uses it; nothing here is locked.
#include "platform/database/Connection.h"
#include "platform/database/Recordset.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace quillmark {

// The name of the database file in the program folder.
inline const QString kDatabaseFileName = QStringLiteral("Invoice.mdb");

// The database password; set just before the connection is opened and given to it as bytes only.
extern QString DbPassword;
// The program folder, ending in exactly one "/" (the load steps assign programFolder()).
extern QString AppPath;
// The provider and data-source part of the last connection; it never holds the password.
extern QString ConnectionStringHead;
// The name of the operator who is logged in.
extern QString CurrentUser;
// 1-based index of the selected row in the main list of the window in use; 0 or -1: none.
extern int16_t SelIndex;
// The one connection to the database file (absent until first opened).
extern std::unique_ptr<database::Connection> SharedConnection;
// The record set nearly every window reuses; each user closes it first when it is open.
extern std::unique_ptr<database::Recordset> SharedRecordset;
// The SQL text of the current query.
extern QString StrSql;
// The folder chosen for an export; "" when the folder dialog was cancelled.
extern QString ExportDir;
// Taxpayer values and subfolder of the tax-office exports.
extern QString TaxpayerId;
extern QString TaxpayerName;
extern QString ExportSubDir;

// Opens SharedConnection on the database file at path with DbPassword, closing the connection
// first when it is open, so the program never holds two. Throws database::Error on failure (file
// missing, wrong or empty password, file locked, a file without the program's tables, such as an
// empty one); the connection is then closed. An index of the shipped schema that the file lacks is
// added.
void OpenDbConnection(const QString& path);

} // namespace quillmark
