#include "platform/database/SqlFunction.h"

#include "platform/database/DatabaseError.h"
#include "platform/database/RowStore.h"
#include "platform/database/Statement.h"

#include <exception>
#include <sqlite3.h>

namespace database {
namespace {

// The argument as a record set reads a stored value: INTEGER as qlonglong, REAL as double, TEXT
// (all its bytes) as QString, BLOB as QByteArray, NULL as an invalid QVariant.
QVariant argumentOf(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
        return QVariant(QByteArray(bytes, sqlite3_value_bytes(value)));
    }
    default:
        return QVariant();
    }
}

void setResult(sqlite3_context* context, const QVariant& value)
{
    const QVariant stored = storedForm(value);
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        sqlite3_result_int64(context, stored.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(context, stored.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = stored.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QString: {
        const QByteArray text = stored.toString().toUtf8();
        sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_result_null(context);
    }
}

// No exception may cross SQLite's C frames: one fails the statement with its text instead.
void call(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const auto& function = *static_cast<const ValueFunction*>(sqlite3_user_data(context));
    try {
        setResult(context, function(argumentOf(arguments[0])));
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    } catch (...) {
        sqlite3_result_error(context, "the function failed", -1);
    }
}

void destroy(void* function) { delete static_cast<ValueFunction*>(function); }

} // namespace

void defineValueFunction(sqlite3* db, const QString& name, ValueFunction function)
{
    // SQLite deletes the copy when the function is replaced or the connection closed, and at once
    // when it refuses the definition.
    auto* held = new ValueFunction(std::move(function));
    if (sqlite3_create_function_v2(db, name.toUtf8().constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, held, call,
                                   nullptr, nullptr, destroy)
        != SQLITE_OK)
        throw Error(lastErrorText(db));
}

} // namespace database
