#pragma once
// The rows of a record set, held compactly (internal to the database layer): every row is encoded
// into one shared buffer, so a set of many rows takes little memory and few allocations.
#include <QByteArray>
#include <QVariant>
#include <vector>

namespace database {

class Statement;

// A value in the form the database stores it: NULL, integer, real, text or bytes.
QVariant storedForm(const QVariant& value);

class RowStore
{
public:
    explicit RowStore(int columns = 0);

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rowStart.size()); }

    // Appends the row the statement is on.
    void appendRow(const Statement& statement);
    // Appends a row of NULLs.
    void appendEmptyRow();
    // Replaces a row by the row the statement is on.
    void replaceRow(int row, const Statement& statement);
    void removeRow(int row);

    QVariant value(int row, int column) const;

private:
    // Each row is its cells one after another in one buffer: a kind byte, then 8 bytes of an
    // integer or real, or a 4-byte length and the bytes of a text (UTF-8) or byte value.
    enum Kind : char { Null, Integer, Real, Text, Bytes };

    qsizetype encodeRow(const Statement& statement);
    void appendCell(const Statement& statement, int column);
    void appendBuffer(Kind kind, const char* data, int size);

    int m_columns;
    QByteArray m_data;
    std::vector<qsizetype> m_rowStart;
};

} // namespace database
