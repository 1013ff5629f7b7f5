/*
 * Packs result rows into one byte buffer, with each row's start offset kept in a separate list. A
 * cell is a kind byte followed by an 8-byte integer or double, an int length and bytes for text or
 * blobs, or nothing for NULL. Rows are appended from a Statement's current row, replaced by
 * appending a new encoding and moving the row's offset, and removed by dropping the offset alone.
 * value() walks the cells from the row's start to reach the asked column. storedForm() maps
 * application values onto the same few kinds.
 */
#include "platform/database/RowStore.h"

#include "platform/database/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <sqlite3.h>

namespace database {

QVariant storedForm(const QVariant& value)
{
    // Null and invalid variants both become an invalid QVariant, the form value() gives for a NULL
    // cell.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // All integer types, bool included, become a 64-bit integer, matching what an SQLite
        // INTEGER reads back as.
        return QVariant(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QVariant(value.toDouble());
    case QMetaType::QByteArray:
        return value;
    // Dates are stored as ISO text so that text order is time order.
    case QMetaType::QDate:
        return QVariant(value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QDateTime:
        return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    default:
        return QVariant(value.toString());
    }
}

RowStore::RowStore(int columns) : m_columns(columns) {}

void RowStore::appendBuffer(Kind kind, const char* data, int size)
{
    m_data.append(char(kind));
    // The length is written in native byte order; the buffer is only read back by value() in the
    // same process.
    m_data.append(reinterpret_cast<const char*>(&size), sizeof size);
    m_data.append(data, size);
}

void RowStore::appendCell(const Statement& statement, int column)
{
    sqlite3_stmt* stmt = statement.handle();
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const qint64 integer = sqlite3_column_int64(stmt, column);
        m_data.append(char(Integer));
        m_data.append(reinterpret_cast<const char*>(&integer), sizeof integer);
        break;
    }
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(stmt, column);
        m_data.append(char(Real));
        m_data.append(reinterpret_cast<const char*>(&real), sizeof real);
        break;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        // The length is taken after sqlite3_column_text, so it counts the bytes of the UTF-8 text
        // returned.
        appendBuffer(Text, text, sqlite3_column_bytes(stmt, column));
        break;
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        appendBuffer(Bytes, bytes, sqlite3_column_bytes(stmt, column));
        break;
    }
    default:
        m_data.append(char(Null));
    }
}

qsizetype RowStore::encodeRow(const Statement& statement)
{
    const qsizetype start = m_data.size();
    for (int i = 0; i < m_columns; ++i)
        appendCell(statement, i);
    return start;
}

void RowStore::appendRow(const Statement& statement) { m_rowStart.push_back(encodeRow(statement)); }

void RowStore::appendEmptyRow()
{
    m_rowStart.push_back(m_data.size());
    // An empty row is one Null kind byte per column.
    m_data.append(m_columns, char(Null));
}

// The old encoding stays in the buffer unused; rows are replaced rarely (after a write).
void RowStore::replaceRow(int row, const Statement& statement) { m_rowStart[size_t(row)] = encodeRow(statement); }

// The removed row's bytes stay in the buffer; later rows shift down one index.
void RowStore::removeRow(int row) { m_rowStart.erase(m_rowStart.begin() + row); }

QVariant RowStore::value(int row, int column) const
{
    const char* p = m_data.constData() + m_rowStart[size_t(row)];
    auto sizeAt = [](const char* at) {
        int size;
        memcpy(&size, at, sizeof size);
        return size;
    };
    // Cells have variable length, so reaching column n means skipping the n cells before it; e.g.
    // skipping a 3-byte text moves p by 1 + sizeof(int) + 3.
    for (int i = 0; i < column; ++i) {
        switch (*p) {
        case Integer:
        case Real:
            p += 1 + 8;
            break;
        case Text:
        case Bytes:
            p += 1 + sizeof(int) + sizeAt(p + 1);
            break;
        default:
            p += 1;
        }
    }
    switch (*p) {
    case Integer: {
        qint64 integer;
        memcpy(&integer, p + 1, sizeof integer);
        return QVariant(integer);
    }
    case Real: {
        double real;
        memcpy(&real, p + 1, sizeof real);
        return QVariant(real);
    }
    case Text:
        return QVariant(QString::fromUtf8(p + 1 + sizeof(int), sizeAt(p + 1)));
    case Bytes:
        return QVariant(QByteArray(p + 1 + sizeof(int), sizeAt(p + 1)));
    // A Null kind byte, or any other kind, reads as an invalid QVariant.
    default:
        return QVariant();
    }
}

} // namespace database
