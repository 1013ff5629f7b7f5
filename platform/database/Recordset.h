#pragma once
// A static, updatable record set: its rows are read into memory when it opens, so the record count
// is exact and paging is arithmetic. Fields are found by name without regard to case. Changes are
// written back at once to the one table the rows come from, through that table's key column, with
// bound values. Every failure throws database::Error. The connection must outlive the open set.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace database {

class Connection;

class Recordset
{
public:
    // What absolutePage() answers when the cursor is on no page.
    enum Position { PositionUnknown = -1, PositionBof = -2, PositionEof = -3 };

    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Runs one SELECT statement with its "?" parameters bound to values, in order.
    void open(Connection& connection, const QString& sql, const QVariantList& values = {});
    // Opens every row of a table named by its name; the name must be one of the schema's tables.
    void openTable(Connection& connection, const QString& table);
    // Closes the set; a change not yet written by update() is dropped.
    void close();
    bool isOpen() const;

    int recordCount() const;
    bool bof() const;
    bool eof() const;

    // Moving first writes a pending change (as update() does).
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    int fieldCount() const;
    QString fieldName(int index) const;
    bool hasField(const QString& name) const;

    // The value of a field of the current row (an invalid QVariant for NULL).
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    // The value as text: "" for NULL.
    QString text(const QString& field) const;

    // Changes a field of the current row; update() writes it.
    void setValue(const QString& field, const QVariant& value);
    // Appends an empty row and makes it current; update() inserts it and reads back its key.
    void addNew();
    // Writes the pending change of the current row (nothing when there is none).
    void update();
    // Drops the pending change of the current row.
    void cancelUpdate();
    // Writes every pending change; changes are written as they are made, so this is update().
    void updateBatch();
    // Deletes the current row from the table. The deleted row stays current until the next move;
    // moveNext() then goes to the row that followed it.
    void deleteCurrent();

    // Paging: the page size (10 unless set), the number of pages, and the page of the current row
    // (a Position when there is none). Setting the page moves to its first row.
    int pageSize() const;
    void setPageSize(int size);
    int pageCount() const;
    int absolutePage() const;
    void setAbsolutePage(int page);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace database
