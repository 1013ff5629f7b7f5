#pragma once
// The schema of the program's database file, as the setup tool makes it: every table and index in
// one SQL script (quillmark/common/schema.sql, compiled in).
#include <QString>
#include <QStringList>

namespace database {
class Connection;
}

namespace quillmark {

// The whole script.
QString shippedSchemaSql();

// The script's CREATE INDEX statements, one per entry, in their order.
QStringList shippedIndexStatements();

// Creates every index of the script that the open database lacks, in one transaction, so a file
// made before an index joined the schema gets it. Throws database::Error.
void addMissingShippedIndexes(database::Connection& connection);

} // namespace quillmark
