#pragma once
// The column header of the report table: a grid of header cells that Merge cuts into cut pages,
// joins into merged cells of equal text and lays out on physical rows.
#include "pagecraft/clsCell.h"

#include <memory>
#include <vector>

namespace pagecraft {

class DrawTarget;

class PAGECRAFT_EXPORT clsColHeader : public Object
{
public:
    QString progId() const override { return QStringLiteral("Pagecraft.clsColHeader"); }

    int Cols() const { return m_cols; }
    int rows() const { return m_rows; }
    // Height of the laid-out header: the sum of its physical rows; 0 before the first Merge.
    float GetHeight() const;
    // Number of cut pages of the last Merge; 0 before it.
    int cutpages() const;
    // The text of grid cell (col, row), 1-based; null outside the grid.
    std::shared_ptr<clsText> GetText(int col, int row) const;
    // The grid cell at (col, row), 1-based; null outside the grid or where no cell was set.
    std::shared_ptr<clsCell> GetCell(int col, int row) const;
    // Resizes the grid, keeping the cells that still fit. Refused for a size below 1 and, once
    // cells are set, for a change of the column count.
    bool SetColRows(int Cols, int rows);
    // Stores the cell at (colFrom, rowFrom); false outside the grid or for no cell.
    bool SetCell(std::shared_ptr<clsCell> cell);
    // Cuts the columns into cut pages no wider than uWidth, merges equal cells and lays out rows.
    // False when a grid cell is missing.
    bool Merge(float uWidth);
    // Draws the header of one cut page with its top-left corner at (Left, Top).
    void PrintIt(DrawTarget& obj, int cutpage, float Left, float Top, float sRate);
    // Width of one cut page: the merged cells of that cut page that start in row 1.
    float GetWidth(int cutpage) const;

    // The merged cells of the last Merge, in order.
    const std::vector<std::shared_ptr<clsCell>>& mergedCells() const { return m_merged; }
    // Number of physical rows of the last Merge.
    int physicalRows() const { return int(m_physicalHeights.size()); }
    // First and last column of a cut page (1-based), or {0, 0} for a cut page that does not exist.
    std::pair<int, int> cutPageColumns(int cutpage) const;

private:
    std::shared_ptr<clsCell>& at(int col, int row) { return m_cells[size_t((row - 1) * m_cols + col - 1)]; }
    const std::shared_ptr<clsCell>& at(int col, int row) const
    {
        return m_cells[size_t((row - 1) * m_cols + col - 1)];
    }
    bool hasAllCells() const;
    void cutColumns(float uWidth);
    bool isUniform(int colFrom, int rowFrom, int colTo, int rowTo, int lastCol, const QString& text) const;
    void mergeFrom(int col, int row, int lastCol);
    void layOutPhysicalRows();

    int m_cols = 0;
    int m_rows = 0;
    std::vector<std::shared_ptr<clsCell>> m_cells; // row-major
    std::vector<std::shared_ptr<clsCell>> m_merged;
    std::vector<std::pair<int, int>> m_cutPages;
    std::vector<float> m_physicalHeights;
};

} // namespace pagecraft
