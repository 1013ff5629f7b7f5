#pragma once
// A host that offers a FlexGrid's names by forwarding them to a real grid, counting the texts read
// by name, and offering as `model` whatever table model a test hands it (or none).
#include "platform/widgets/FlexGrid.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>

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

} // namespace fixtures
