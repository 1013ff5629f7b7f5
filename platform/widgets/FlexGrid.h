#pragma once

#include <QAbstractItemModel>
#include <QWidget>

#include <vector>

class FlexGridModel;
class QHeaderView;
class QTableView;

// A flex grid: a table of text cells whose first FixedRows rows are its header, with column widths
// and row heights in twips, numeric column alignments and merging of equal neighbouring cells.
// Everything a report reads of it is reachable by name through the meta-object system (scalar
// values as properties, indexed values as invokable methods); docs/host-controls.md is the
// contract. Indexes start at 0. Out-of-range indexes read as "", 0 or false and are refused by
// the setters (false). The cells live in a compact table model (text per cell, looks per row kind
// and column), offered as `model` so that a reader can take every text without a call by name.
class FlexGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int rows READ rows WRITE setRows)
    Q_PROPERTY(int Cols READ cols WRITE setCols)
    Q_PROPERTY(int FixedRows READ fixedRows WRITE setFixedRows)
    Q_PROPERTY(int row READ row WRITE setRow)
    Q_PROPERTY(int col READ col WRITE setCol)
    Q_PROPERTY(int CellForeColor READ cellForeColor WRITE setCellForeColor)
    Q_PROPERTY(int MergeCells READ mergeCells WRITE setMergeCells)
    Q_PROPERTY(QAbstractItemModel *model READ model CONSTANT)

public:
    // Column alignments: horizontal group (value / 3) and vertical position (value % 3), or
    // General: text to the left, numbers to the right.
    enum Alignment {
        AlignLeftTop = 0, AlignLeftCenter, AlignLeftBottom,
        AlignCenterTop, AlignCenterCenter, AlignCenterBottom,
        AlignRightTop, AlignRightCenter, AlignRightBottom,
        AlignGeneral
    };
    Q_ENUM(Alignment)

    // When equal neighbouring cells join. Restricted rows join a cell to its left neighbour only
    // when the cell above joins its left neighbour too; restricted columns join a cell to the one
    // above only when the cell to its left joins the one above too.
    enum MergeMode { MergeNever = 0, MergeFree, MergeRestrictRows, MergeRestrictColumns, MergeRestrictAll };
    Q_ENUM(MergeMode)

    static constexpr int kDefaultSize = -1; // a width or height the grid chooses itself

    explicit FlexGrid(QWidget *parent = nullptr);

    int rows() const;
    void setRows(int rows);          // refused below FixedRows
    int cols() const;
    void setCols(int cols);          // refused below 0
    int fixedRows() const;
    void setFixedRows(int fixedRows); // refused outside 0 .. rows

    int row() const;                 // current cell, used by CellForeColor
    void setRow(int row);
    int col() const;
    void setCol(int col);
    int cellForeColor() const;       // 0x00BBGGRR; 0 (black) unless set
    void setCellForeColor(int color);

    int mergeCells() const;
    void setMergeCells(int mode);    // a MergeMode value, others refused

    Q_INVOKABLE QString TextMatrix(int row, int col) const;
    Q_INVOKABLE bool setTextMatrix(int row, int col, const QString &text);

    // Twips; kDefaultSize until set, 0 hides the column or row.
    Q_INVOKABLE int colWidth(int col) const;
    Q_INVOKABLE bool setColWidth(int col, int twips);
    Q_INVOKABLE int rowheight(int row) const; // the grid's own height when not set
    Q_INVOKABLE bool setRowheight(int row, int twips);

    // Alignment of the data rows and of the header (fixed) rows; AlignGeneral until set. The
    // header has one band, 0.
    Q_INVOKABLE int ColAlignment(int col) const;
    Q_INVOKABLE bool setColAlignment(int col, int alignment);
    Q_INVOKABLE int ColAlignmentHeader(int band, int col) const;
    Q_INVOKABLE bool setColAlignmentHeader(int band, int col, int alignment);

    Q_INVOKABLE bool mergeCol(int col) const;
    Q_INVOKABLE bool setMergeCol(int col, bool merge);
    Q_INVOKABLE bool mergeRow(int row) const;
    Q_INVOKABLE bool setMergeRow(int row, bool merge);

    // The cells: one row and column per grid row and column, the text as Qt::DisplayRole.
    QAbstractItemModel *model() const;
    // The table that shows the grid; merged cells appear in it as spans.
    const QTableView *table() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    bool isRow(int row) const;
    bool isCol(int col) const;
    void resizeTable(int rows, int cols);
    void applyColumnWidth(int col);
    void applyRowHeight(int row);
    void applySectionSize(QHeaderView *header, int section, int twips);
    void rememberResizedColumn(int col, int pixels);
    void rememberResizedRow(int row, int pixels);
    void showCurrentCell();
    void scheduleMerges();
    void applyMerges();
    bool joinsLeft(int row, int col) const;
    bool joinsAbove(int row, int col) const;

    FlexGridModel *m_model;
    QTableView *m_table;
    int m_row = 1;
    int m_col = 0;
    int m_mergeCells = MergeNever;
    std::vector<int> m_colWidths;
    std::vector<int> m_colAlignments;
    std::vector<int> m_headerAlignments;
    std::vector<bool> m_mergeCols;
    std::vector<int> m_rowHeights;
    std::vector<bool> m_mergeRows;
    bool m_sizing = false;        // the grid itself is resizing sections
    bool m_mergesPending = false;
};
