#pragma once
// Minimal host objects that offer a flex grid's and a list view's properties by name, the way any
// host control may: the attach code must depend on nothing but these names.
#include <QFont>
#include <QObject>
#include <QStringList>
#include <vector>

namespace fixtures {

class FakeFlexGrid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Cols READ cols)
    Q_PROPERTY(int Rows READ rows)
    Q_PROPERTY(int FixedRows READ fixedRows)
    // The current cell is written through invokable setters, which can refuse a value.
    Q_PROPERTY(int Col READ col)
    Q_PROPERTY(int Row READ row)
    Q_PROPERTY(int CellForeColor READ cellForeColor)
public:
    // cells[row][col], grid rows from 0; the first fixedRows rows are the header.
    FakeFlexGrid(std::vector<QStringList> cells, int fixedRows)
        : m_cells(std::move(cells))
        , m_fixedRows(fixedRows)
    {
        const int n = m_cells.empty() ? 0 : int(m_cells.front().size());
        widths.assign(size_t(n), 1500);
        alignments.assign(size_t(n), 9);
        headerAlignments.assign(size_t(n), 9);
        merge.assign(size_t(n), false);
        rowHeights.assign(m_cells.size(), 300);
    }

    int cols() const { return int(widths.size()); }
    int rows() const { return int(m_cells.size()); }
    int fixedRows() const { return m_fixedRows; }
    int col() const { return m_col; }
    Q_INVOKABLE bool setCol(int c) { return write("col", m_col, c); }
    int row() const { return m_row; }
    Q_INVOKABLE bool setRow(int r) { return write("row", m_row, r); }
    int cellForeColor() const { return m_row >= m_fixedRows ? 0x0000FF : 0x00FF00; }

    Q_INVOKABLE int ColWidth(int c) const { return widths[size_t(c)]; }
    Q_INVOKABLE bool setColWidth(int c, int w) { return write("colWidth", widths[size_t(c)], w); }
    Q_INVOKABLE int ColAlignment(int c) const { return alignments[size_t(c)]; }
    Q_INVOKABLE bool setColAlignment(int c, int a) { return write("ColAlignment", alignments[size_t(c)], a); }
    Q_INVOKABLE int ColAlignmentHeader(int, int c) const { return headerAlignments[size_t(c)]; }
    Q_INVOKABLE bool setColAlignmentHeader(int, int c, int a)
    {
        return write("ColAlignmentHeader", headerAlignments[size_t(c)], a);
    }
    Q_INVOKABLE QString TextMatrix(int r, int c) const { return m_cells[size_t(r)][c]; }
    Q_INVOKABLE int RowHeight(int r) const { return rowHeights[size_t(r)]; }
    Q_INVOKABLE bool MergeCol(int c) const { return merge[size_t(c)]; }

    std::vector<int> widths;
    std::vector<int> alignments;
    std::vector<int> headerAlignments;
    std::vector<bool> merge;
    std::vector<int> rowHeights;
    // The names whose setter refuses every value (answers false and keeps the old one).
    QStringList refuses;

private:
    bool write(const char* name, int& field, int value)
    {
        if (refuses.contains(QLatin1String(name)))
            return false;
        field = value;
        return true;
    }

    std::vector<QStringList> m_cells;
    int m_fixedRows;
    int m_col = 0;
    int m_row = 0;
};

// The list view's objects offer their names read only: the list view attach writes nothing.
class FakeColumnHeader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Width READ readWidth)
    Q_PROPERTY(int Alignment READ readAlignment)
    Q_PROPERTY(QString Text READ readText)
public:
    int readWidth() const { return width; }
    int readAlignment() const { return alignment; }
    QString readText() const { return text; }
    int width = 1500;
    int alignment = 0;
    QString text;
};

class FakeListItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text)
    Q_PROPERTY(int ForeColor READ readForeColor)
public:
    int readForeColor() const { return foreColor; }
    QString text() const { return values.value(0); }
    Q_INVOKABLE QString SubItems(int i) const { return values.value(i); }
    QStringList values;
    int foreColor = 0x112233;
};

// A collection with Count and Item(index from 1).
class FakeCollection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)
public:
    int count() const { return int(items.size()); }
    Q_INVOKABLE QObject* Item(int i) const { return items.at(size_t(i - 1)); }
    std::vector<QObject*> items;
};

class FakeListView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* ColumnHeaders READ columnHeaders)
    Q_PROPERTY(QObject* ListItems READ listItems)
    Q_PROPERTY(QFont Font READ font)
public:
    // headers: (text, width, alignment); rows: the item text then its sub-items.
    FakeListView(const std::vector<std::tuple<QString, int, int>>& headers, const std::vector<QStringList>& rows)
    {
        for (const auto& [text, width, alignment] : headers) {
            auto* h = new FakeColumnHeader;
            h->setParent(this);
            h->text = text;
            h->width = width;
            h->alignment = alignment;
            m_headers.items.push_back(h);
        }
        for (const auto& values : rows) {
            auto* item = new FakeListItem;
            item->setParent(this);
            item->values = values;
            m_items.items.push_back(item);
        }
        m_font.setPointSizeF(9);
    }
    QObject* columnHeaders() { return &m_headers; }
    QObject* listItems() { return &m_items; }
    QFont font() const { return m_font; }
    void setFontSize(double points) { m_font.setPointSizeF(points); }

private:
    FakeCollection m_headers;
    FakeCollection m_items;
    QFont m_font;
};

} // namespace fixtures
