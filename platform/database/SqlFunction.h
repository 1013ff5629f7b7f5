#pragma once
// The bridge between SQLite and a function of one value that a connection defines (internal to the
// database layer): the call with the value as a record set reads it, and the result stored as a
// bound value is.
#include <QVariant>
#include <functional>

struct sqlite3;

namespace database {

using ValueFunction = std::function<QVariant(const QVariant&)>;

// Defines name(value) on db as a deterministic function; throws database::Error when SQLite refuses.
void defineValueFunction(sqlite3* db, const QString& name, ValueFunction function);

} // namespace database
