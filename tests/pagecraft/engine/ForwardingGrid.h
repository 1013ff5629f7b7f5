#pragma once
// Hosts that offer a flex grid's names and count the texts read by name: one forwarding to a real
// grid and offering as `model` whatever table model a test hands it (or none), and one that is
// itself the table model of its cells.
#include "platform/widgets/FlexGrid.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QStandardItemModel>
#include <QStringList>
#include <vector>

namespace fixtures {

class ForwardingGrid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int rows READ rows)
    Q_PROPERTY(int Cols READ cols)
    Q_PROPERTY(int FixedRows READ fixedRows)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int col READ col WRITE setCol)
    Q_PROPERTY(int CellForeColor READ cellForeColor)
    Q_PROPERTY(QObject* model READ model)
public:
    ForwardingGrid(FlexGrid& grid, QAbstractItemModel* offered)
        : m_grid(grid)
        , m_offered(offered)
    {
    }

    int rows() const { return m_grid.rows(); }
    int cols() const { return m_grid.cols(); }
    int fixedRows() const { return m_grid.fixedRows(); }
    int row() const { return m_grid.row(); }
    void setRow(int r) { m_grid.setRow(r); }
    int col() const { return m_grid.col(); }
    void setCol(int c) { m_grid.setCol(c); }
    int cellForeColor() const { return m_grid.cellForeColor(); }
    QObject* model() const { return m_offered; }

    Q_INVOKABLE QString TextMatrix(int r, int c)
    {
        ++textsReadByName;
        return m_grid.TextMatrix(r, c);
    }
    Q_INVOKABLE int colWidth(int c) const { return m_grid.colWidth(c); }
    Q_INVOKABLE bool setColWidth(int c, int twips) { return m_grid.setColWidth(c, twips); }
    Q_INVOKABLE int rowheight(int r) const { return m_grid.rowheight(r); }
    Q_INVOKABLE int ColAlignment(int c) const { return m_grid.ColAlignment(c); }
    Q_INVOKABLE bool setColAlignment(int c, int a) { return m_grid.setColAlignment(c, a); }
    Q_INVOKABLE int ColAlignmentHeader(int band, int c) const { return m_grid.ColAlignmentHeader(band, c); }
    Q_INVOKABLE bool setColAlignmentHeader(int band, int c, int a) { return m_grid.setColAlignmentHeader(band, c, a); }
    Q_INVOKABLE bool mergeCol(int c) const { return m_grid.mergeCol(c); }

    int textsReadByName = 0;

private:
    FlexGrid& m_grid;
    QPointer<QAbstractItemModel> m_offered;
};

// Cells[row][col] with one header row; every column 1500 twips wide, data rows aligned left and
// centred, header rows centred, rows 300 twips high, no merging, black text.
class ModelGrid : public QStandardItemModel
{
    Q_OBJECT
    Q_PROPERTY(int rows READ rows)
    Q_PROPERTY(int Cols READ cols)
    Q_PROPERTY(int FixedRows READ fixedRows)
    Q_PROPERTY(int row MEMBER m_row)
    Q_PROPERTY(int col MEMBER m_col)
    Q_PROPERTY(int CellForeColor READ cellForeColor)
public:
    explicit ModelGrid(const std::vector<QStringList>& cells)
        : QStandardItemModel(int(cells.size()), int(cells.front().size()))
    {
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                setItem(r, c, new QStandardItem(cells[size_t(r)][c]));
    }

    int rows() const { return rowCount(); }
    int cols() const { return columnCount(); }
    int fixedRows() const { return 1; }
    int cellForeColor() const { return 0; }

    Q_INVOKABLE QString TextMatrix(int r, int c)
    {
        ++textsReadByName;
        return item(r, c)->text();
    }
    Q_INVOKABLE int colWidth(int) const { return 1500; }
    Q_INVOKABLE int ColAlignment(int) const { return 1; }
    Q_INVOKABLE int ColAlignmentHeader(int, int) const { return 3; }
    Q_INVOKABLE int rowheight(int) const { return 300; }
    Q_INVOKABLE bool mergeCol(int) const { return false; }

    int textsReadByName = 0;

private:
    int m_row = 0;
    int m_col = 0;
};

} // namespace fixtures
