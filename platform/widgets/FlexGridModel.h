#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

#include <unordered_map>
#include <vector>

// The cells of a flex grid as a compact table model: one text per cell in a row-major block, the
// look of a cell derived from its row (header or data) and its column's alignment, and a text
// colour kept only for the cells that have one. Changes made by the grid are announced to views
// once per turn of the event loop, so filling a large grid cell by cell stays cheap.
class FlexGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Grows or shrinks the table; cells that still fit keep their texts and colours.
    void resize(int rows, int cols);

    // Callers check the indexes.
    const QString &text(int row, int col) const { return m_texts[offset(row, col)]; }
    void setText(int row, int col, const QString &text);

    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int fixedRows);
    void setHeaderBrush(const QBrush &brush);

    // A grid alignment value (0 .. 9) for the data rows and for the header rows of a column.
    void setColumnAlignment(int col, int alignment);
    void setHeaderAlignment(int col, int alignment);

    // 0x00BBGGRR text colour of a cell; false when the cell has none of its own.
    bool foreColor(int row, int col, int &color) const;
    void setForeColor(int row, int col, int color);

private:
    size_t offset(int row, int col) const { return size_t(row) * size_t(m_cols) + size_t(col); }
    static quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    void resizeRows(int rows);
    void resizeCols(int cols);
    void markChanged(int top, int left, int bottom, int right);
    void announceChanges();

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 0;
    std::vector<QString> m_texts;
    std::vector<int> m_columnAlignments;
    std::vector<int> m_headerAlignments;
    std::unordered_map<quint64, int> m_foreColors;
    QBrush m_headerBrush;

    // The cells changed since views last heard of it: top, left, bottom, right.
    bool m_changesPending = false;
    int m_changedTop = 0;
    int m_changedLeft = 0;
    int m_changedBottom = 0;
    int m_changedRight = 0;
};
