#pragma once
// The rules every user of the shared record set follows: close it first when it is open, keep the
// SQL text in StrSql, open it on the shared connection with the user's values bound.
#include <QString>
#include <QVariantList>

namespace database {
class Connection;
class Recordset;
} // namespace database

namespace quillmark {

// The shared connection when it is open; throws database::Error otherwise.
database::Connection& openSharedConnection();

// Closes SharedRecordset (creating it when absent), sets StrSql and opens the set on it.
database::Recordset& reopenSharedRecordset(const QString& sql, const QVariantList& values = {});

// Closes SharedRecordset when it is open.
void closeSharedRecordset();

// Closes SharedRecordset, then SharedConnection, so that the database file can be copied or replaced.
void closeSharedDatabase();

} // namespace quillmark
