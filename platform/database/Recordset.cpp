/*
 * Loads a whole SELECT result into a RowStore and keeps a cursor over it, with edits written
 * straight to the single table the columns came from. All state lives in Impl. A change goes from
 * setValue()/addNew() into pending, and flush() (from update() or from any move) turns it into an
 * UPDATE or INSERT keyed on the table's primary-key column. It then re-reads that row so the store
 * matches the table. deleteCurrent() removes the row both in the table and in the store, and
 * leaves the cursor marked as on a deleted row until the next move.
 */
#include "platform/database/Recordset.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/RowStore.h"
#include "platform/database/Statement.h"

#include <QHash>
#include <QStringList>

namespace database {

namespace {
enum class EditMode { None, Editing, Adding };
}

struct Recordset::Impl
{
    Connection* connection = nullptr;
    QStringList names;
    // Only the first column of a repeated name is reachable by name; later ones only by index.
    QHash<QString, int> indexByName; // lower-case name -> first column of that name
    RowStore rows;

    // Where the rows come from, for writing back: the table, each column's name in it ("" for a
    // column that is no plain column of that table) and the column holding the table's key.
    QString table;
    QStringList origins;
    int keyColumn = -1;

    // Ranges from -1 (before the first row, after movePrevious() from row 0) to count() (past the
    // last row, after moveNext() from the last).
    int position = 0;
    // After a delete, position already points at the row that followed the deleted one, because
    // the store shifted down; this flag keeps that row from counting as current until a move.
    bool onDeletedRow = false;
    EditMode mode = EditMode::None;
    QHash<int, QVariant> pending;  // column -> value not yet written
    // Where the cursor returns if an added row is dropped instead of written.
    int positionBeforeAdd = 0;
    int pageSize = 10;

    int count() const { return rows.rowCount(); }

    void requireOpen() const
    {
        if (!connection)
            throw Error(QStringLiteral("the record set is closed"));
    }

    int columnOf(const QString& name) const
    {
        requireOpen();
        const auto it = indexByName.constFind(name.toLower());
        if (it == indexByName.constEnd())
            throw Error(QStringLiteral("the record set has no field \"%1\"").arg(name));
        return it.value();
    }

    void requireCurrentRow() const
    {
        requireOpen();
        if (onDeletedRow)
            throw Error(QStringLiteral("the current row has been deleted"));
        if (position < 0 || position >= count())
            throw Error(QStringLiteral("there is no current row (BOF or EOF)"));
    }

    void requireWritable() const
    {
        if (keyColumn < 0)
            throw Error(QStringLiteral("the record set cannot be changed: its rows do not come with the "
                                       "key of one table"));
        if (!connection->isOpen())
            throw Error(QStringLiteral("the connection is closed"));
    }

    void load(Statement& statement)
    {
        const int columns = statement.columnCount();
        rows = RowStore(columns);
        QStringList tables;
        for (int i = 0; i < columns; ++i) {
            names.append(statement.columnName(i));
            if (!indexByName.contains(names.last().toLower()))
                indexByName.insert(names.last().toLower(), i);
            const QString origin = statement.originTable(i);
            if (!origin.isEmpty() && !tables.contains(origin, Qt::CaseInsensitive))
                tables.append(origin);
        }
        // Only rows of exactly one table can be written back.
        if (tables.size() == 1) {
            table = tables.first();
            for (int i = 0; i < columns; ++i) {
                const bool fromTable = statement.originTable(i).compare(table, Qt::CaseInsensitive) == 0;
                origins.append(fromTable ? statement.originColumn(i) : QString());
                // The first primary-key column of the table becomes the key used in every WHERE.
                if (fromTable && keyColumn < 0 && statement.isPrimaryKey(i))
                    keyColumn = i;
            }
        }
        while (statement.step())
            rows.appendRow(statement);
        position = 0;
    }

    QVariant currentValue(int column) const
    {
        const auto it = pending.constFind(column);
        // A pending edit shadows the stored value, so reads see the change before it is written.
        return it != pending.constEnd() ? it.value() : rows.value(position, column);
    }

    // The pending columns and their values, each a plain column of the table.
    void pendingColumns(QStringList& columns, QVariantList& values) const
    {
        for (int i = 0; i < names.size(); ++i) {
            if (!pending.contains(i))
                continue;
            if (origins.value(i).isEmpty())
                throw Error(QStringLiteral("the field \"%1\" cannot be written").arg(names[i]));
            columns.append(quoteIdentifier(origins[i]));
            values.append(pending.value(i));
        }
    }

    // The key column's name in the table, compared to one bound value.
    QString keyCondition() const { return quoteIdentifier(origins[keyColumn]) + QStringLiteral(" = ?"); }

    void writeChange()
    {
        QStringList columns;
        QVariantList values;
        pendingColumns(columns, values);
        if (columns.isEmpty())
            return;
        // The old key from the store goes last to match the WHERE placeholder, even when the key
        // itself is among the pending columns.
        values.append(rows.value(position, keyColumn));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                .arg(quoteIdentifier(table), columns.join(QStringLiteral(" = ?, ")), keyCondition());
        if (connection->execute(sql, values) != 1)
            throw Error(QStringLiteral("the row to update is no longer in table \"%1\"").arg(table));
        // Pending is still set here, so currentValue gives the key as just written; a changed key
        // is followed to its new value.
        readBack(keyCondition(), {currentValue(keyColumn)});
    }

    void writeNewRow()
    {
        QStringList columns;
        QVariantList values;
        pendingColumns(columns, values);
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoteIdentifier(table), columns.join(u','),
                                           QStringList(columns.size(), QStringLiteral("?")).join(u','));
        connection->execute(sql, values);
        // The new row is found through SQLite's last_insert_rowid(), and its defaults and
        // generated key replace the empty row at the current position.
        readBack(QStringLiteral("rowid = last_insert_rowid()"), {});
    }

    // Reads the written row back as the table holds it now: its key, defaults and stored forms.
    void readBack(const QString& condition, const QVariantList& values)
    {
        QStringList columns;
        for (const QString& origin : std::as_const(origins))
            columns.append(origin.isEmpty() ? QStringLiteral("NULL") : quoteIdentifier(origin));
        Statement statement(connection->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                                      .arg(columns.join(u','), quoteIdentifier(table), condition));
        statement.bind(values);
        if (statement.step())
            rows.replaceRow(position, statement);
    }

    void flush()
    {
        if (mode == EditMode::None)
            return;
        requireWritable();
        if (mode == EditMode::Adding)
            writeNewRow();
        else
            writeChange();
        // Reached only when the write did not throw, so a failed write keeps mode and pending for
        // the caller to correct or cancel.
        endChange();
    }

    void endChange()
    {
        mode = EditMode::None;
        pending.clear();
    }

    void dropChange()
    {
        if (mode == EditMode::Adding) {
            // The added row is always the last in the store, as addNew() appended it.
            rows.removeRow(count() - 1);
            position = positionBeforeAdd;
        }
        endChange();
    }

    // Every move writes a pending change first and leaves a deleted row behind.
    void beforeMove()
    {
        requireOpen();
        flush();
        onDeletedRow = false;
    }
};

Recordset::Recordset() : d(std::make_unique<Impl>()) {}

Recordset::~Recordset() = default;

void Recordset::open(Connection& connection, const QString& sql, const QVariantList& values)
{
    if (isOpen())
        throw Error(QStringLiteral("the record set is already open"));
    Statement statement(connection.handle(), sql);
    statement.bind(values);
    // Loading into a fresh Impl and swapping it in only on success leaves the set closed if the
    // statement fails; the page size carries over.
    auto fresh = std::make_unique<Impl>();
    fresh->pageSize = d->pageSize;
    fresh->load(statement);
    fresh->connection = &connection;
    d = std::move(fresh);
}

void Recordset::openTable(Connection& connection, const QString& table)
{
    const QString name = connection.resolveTable(table);
    open(connection, QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(name)));
}

void Recordset::close()
{
    const int pageSize = d->pageSize;
    // A fresh Impl drops any pending change and marks the set closed (no connection); the page
    // size carries over.
    d = std::make_unique<Impl>();
    d->pageSize = pageSize;
}

bool Recordset::isOpen() const { return d->connection != nullptr; }

int Recordset::recordCount() const
{
    d->requireOpen();
    return d->count();
}

bool Recordset::bof() const
{
    d->requireOpen();
    return d->count() == 0 || d->position < 0;
}

bool Recordset::eof() const
{
    d->requireOpen();
    return d->count() == 0 || (d->position >= d->count() && !d->onDeletedRow);
}

void Recordset::moveFirst()
{
    d->beforeMove();
    d->position = 0;
}

void Recordset::moveLast()
{
    d->beforeMove();
    d->position = d->count() == 0 ? 0 : d->count() - 1;
}

void Recordset::moveNext()
{
    // Read before beforeMove() clears the flag. After a delete the following row is already at
    // position, so no step is taken; e.g. rows A B C with B deleted leave position 1 on C.
    const bool stayOnFollowingRow = d->onDeletedRow;
    if (!stayOnFollowingRow && eof())
        throw Error(QStringLiteral("cannot move past the end of the record set"));
    d->beforeMove();
    if (!stayOnFollowingRow)
        ++d->position;
}

void Recordset::movePrevious()
{
    // Allows moving from row 0 to -1 (BOF), but not beyond.
    if (bof())
        throw Error(QStringLiteral("cannot move before the start of the record set"));
    d->beforeMove();
    --d->position;
}

int Recordset::fieldCount() const
{
    d->requireOpen();
    return int(d->names.size());
}

QString Recordset::fieldName(int index) const
{
    d->requireOpen();
    if (index < 0 || index >= d->names.size())
        throw Error(QStringLiteral("the record set has no field number %1").arg(index));
    return d->names[index];
}

bool Recordset::hasField(const QString& name) const
{
    return isOpen() && d->indexByName.contains(name.toLower());
}

QVariant Recordset::value(const QString& field) const { return value(d->columnOf(field)); }

QVariant Recordset::value(int index) const
{
    // Called for its range check, which throws on a bad index.
    fieldName(index);
    d->requireCurrentRow();
    return d->currentValue(index);
}

QString Recordset::text(const QString& field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

void Recordset::setValue(const QString& field, const QVariant& value)
{
    const int column = d->columnOf(field);
    d->requireCurrentRow();
    if (d->mode == EditMode::None)
        d->mode = EditMode::Editing;
    // Kept in stored form, so pending values compare and read the same as the values the table
    // returns.
    d->pending.insert(column, storedForm(value));
}

void Recordset::addNew()
{
    d->requireOpen();
    // Checked before flushing, so a read-only set fails before it writes anything.
    d->requireWritable();
    d->flush();
    d->onDeletedRow = false;
    d->positionBeforeAdd = d->position;
    d->rows.appendEmptyRow();
    d->position = d->count() - 1;
    d->mode = EditMode::Adding;
}

void Recordset::update()
{
    d->requireOpen();
    d->flush(); // on failure the change stays pending: the caller may correct or cancel it
}

void Recordset::cancelUpdate()
{
    d->requireOpen();
    d->dropChange();
}

void Recordset::updateBatch() { update(); }

void Recordset::deleteCurrent()
{
    d->requireCurrentRow();
    if (d->mode == EditMode::Adding) {
        d->dropChange();
        return;
    }
    d->requireWritable();
    // Drops any pending edit of this row before it disappears.
    d->dropChange();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(d->table), d->keyCondition());
    if (d->connection->execute(sql, {d->rows.value(d->position, d->keyColumn)}) != 1)
        throw Error(QStringLiteral("the row to delete is no longer in table \"%1\"").arg(d->table));
    d->rows.removeRow(d->position);
    d->onDeletedRow = true;
}

int Recordset::pageSize() const { return d->pageSize; }

void Recordset::setPageSize(int size)
{
    if (size < 1)
        throw Error(QStringLiteral("the page size must be at least 1"));
    d->pageSize = size;
}

// Rounds up: 25 rows with page size 10 give (25 + 9) / 10 = 3 pages.
int Recordset::pageCount() const { return (recordCount() + d->pageSize - 1) / d->pageSize; }

int Recordset::absolutePage() const
{
    if (recordCount() == 0)
        return PositionUnknown;
    if (bof())
        return PositionBof;
    // Position past the end while on a deleted row is not eof(), yet it lies on no page, so it
    // also answers EOF.
    if (eof() || d->position >= d->count())
        return PositionEof;
    // E.g. page size 10 and position 24 give page 24 / 10 + 1 = 3.
    return d->position / d->pageSize + 1;
}

void Recordset::setAbsolutePage(int page)
{
    if (page < 1 || page > pageCount())
        throw Error(QStringLiteral("page %1 is not between 1 and %2").arg(page).arg(pageCount()));
    d->beforeMove();
    // Page 3 with page size 10 moves to position 20.
    d->position = (page - 1) * d->pageSize;
}

} // namespace database
