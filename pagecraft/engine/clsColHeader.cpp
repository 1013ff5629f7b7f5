/*
 * Lays out a multi-row column header. Cells placed on a 1-based grid are cut into cut pages by the
 * widths of their bottom row. Runs of equal text inside one cut page are then merged into
 * rectangular cells, and the header rows are expanded into physical rows tall enough for each
 * merged cell's rows. Merge must run after every grid cell and its text are set. GetHeight,
 * GetWidth, cutPageColumns and PrintIt read only what Merge built, and the grid's bDone flags are
 * scratch state of that pass.
 */
#include "pagecraft/clsColHeader.h"

#include "GridResize.h"
#include "pagecraft/DrawTarget.h"

#include <algorithm>
#include <numeric>

namespace pagecraft {

// Zero until Merge has laid out the physical rows; each summed entry is one physical row.
float clsColHeader::GetHeight() const
{
    return std::accumulate(m_physicalHeights.begin(), m_physicalHeights.end(), 0.0f);
}

// cutColumns numbers cut pages from 1 in column order, so the bottom-right cell holds the highest,
// which is the count; 0 when that cell is missing.
int clsColHeader::cutpages() const
{
    const auto cell = GetCell(m_cols, m_rows);
    return cell ? cell->cutpage : 0;
}

std::shared_ptr<clsCell> clsColHeader::GetCell(int col, int row) const
{
    if (col < 1 || col > m_cols || row < 1 || row > m_rows)
        return nullptr;
    return at(col, row);
}

std::shared_ptr<clsText> clsColHeader::GetText(int col, int row) const
{
    const auto cell = GetCell(col, row);
    return cell ? cell->text : nullptr;
}

// Once any cell is held, the column count is fixed and only the row count may change; a refused
// call leaves the grid as it was.
bool clsColHeader::SetColRows(int Cols, int rows)
{
    if (Cols < 1 || rows < 1)
        return false;
    const bool holdsCells = std::any_of(m_cells.begin(), m_cells.end(), [](const auto& c) { return bool(c); });
    if (holdsCells && Cols != m_cols)
        return false;
    m_cells = resizedGrid(m_cells, m_cols, m_rows, Cols, rows);
    m_cols = Cols;
    m_rows = rows;
    return true;
}

// The cell is filed under its top-left corner only; colTo and rowTo are not checked here, and an
// earlier cell at that slot is replaced.
bool clsColHeader::SetCell(std::shared_ptr<clsCell> cell)
{
    if (!cell || cell->colFrom < 1 || cell->colFrom > m_cols || cell->rowFrom < 1 || cell->rowFrom > m_rows)
        return false;
    at(cell->colFrom, cell->rowFrom) = std::move(cell);
    return true;
}

bool clsColHeader::hasAllCells() const
{
    return !m_cells.empty()
           && std::all_of(m_cells.begin(), m_cells.end(), [](const auto& c) { return c && c->text; });
}

// Results are cleared first, so a refused Merge leaves an empty header rather than stale cells.
// Each cut page is scanned column by column and row by row. Every cell not yet covered starts a
// merge bounded by that page's last column, so no merged cell crosses a cut.
bool clsColHeader::Merge(float uWidth)
{
    m_merged.clear();
    m_cutPages.clear();
    m_physicalHeights.clear();
    if (!hasAllCells())
        return false;
    for (auto& cell : m_cells)
        cell->bDone = false;
    cutColumns(uWidth);
    for (size_t k = 0; k < m_cutPages.size(); ++k) {
        const auto [first, last] = m_cutPages[k];
        for (int c = first; c <= last; ++c) {
            for (int r = 1; r <= m_rows; ++r) {
                if (!at(c, r)->bDone)
                    mergeFrom(c, r, last);
            }
        }
    }
    layOutPhysicalRows();
    return true;
}

// Widths come from the bottom header row. A column that pushes the running width past uWidth
// starts a new cut page unless it is the first. For example, uWidth 100 and widths 40, 50, 30 give
// pages (1,2) and (3,3) with Lefts 0, 40 and 0. A single column wider than uWidth still gets a
// page.
void clsColHeader::cutColumns(float uWidth)
{
    int p = 1;
    float a = 0;
    int first = 1;
    for (int c = 1; c <= m_cols; ++c) {
        const float w = at(c, m_rows)->text->width;
        a += w;
        if (a > uWidth && c != 1) {
            m_cutPages.emplace_back(first, c - 1);
            first = c;
            ++p;
            a = w;
        }
        for (int r = 1; r <= m_rows; ++r) {
            auto& cell = *at(c, r);
            cell.cutpage = p;
            // Left is the cell's offset inside its cut page, taken from the cell's own width.
            cell.text->Left = a - cell.text->width;
        }
    }
    m_cutPages.emplace_back(first, m_cols);
}

// The whole rectangle is checked, so a growth step fails if any cell in it is already covered,
// holds other text, or lies past lastCol or the last row.
bool clsColHeader::isUniform(int colFrom, int rowFrom, int colTo, int rowTo, int lastCol,
                             const QString& text) const
{
    if (colTo > lastCol || rowTo > m_rows)
        return false;
    for (int r = rowFrom; r <= rowTo; ++r) {
        for (int c = colFrom; c <= colTo; ++c) {
            const auto& cell = *at(c, r);
            if (cell.bDone || cell.text->stringX != text)
                return false;
        }
    }
    return true;
}

void clsColHeader::mergeFrom(int col, int row, int lastCol)
{
    const clsCell& origin = *at(col, row);
    const QString& text = origin.text->stringX;
    int colTo = col;
    int rowTo = row;
    float w = origin.text->width;
    // Grows greedily, preferring one more column over one more row. With texts A A over A B,
    // starting at (1,1) it takes (2,1), then fails both right and down, giving a 2×1 cell.
    for (;;) {
        if (isUniform(col, row, colTo + 1, rowTo, lastCol, text)) {
            ++colTo;
            // The width adds each new column's width, taken from the current bottom row of the
            // rectangle.
            w += at(colTo, rowTo)->text->width;
        } else if (isUniform(col, row, colTo, rowTo + 1, lastCol, text)) {
            ++rowTo;
        } else {
            break;
        }
    }
    auto merged = std::make_shared<clsCell>();
    merged->cutpage = origin.cutpage;
    merged->colFrom = col;
    merged->rowFrom = row;
    merged->colTo = colTo;
    merged->rowTo = rowTo;
    // Clone copies the origin's format but keeps the merged text's own tag.
    origin.text->Clone(*merged->text);
    merged->text->width = w;
    merged->rows = origin.text->GetRows();
    m_merged.push_back(std::move(merged));
    for (int r = row; r <= rowTo; ++r) {
        for (int c = col; c <= colTo; ++c)
            at(c, r)->bDone = true;
    }
}

// Every header row gets at least one physical row, and more when a merged cell ending there needs
// more rows than its span has. For example, a cell over rows 1–2 with rows 3: row 1 ends at
// physical row 1, and row 2 is pushed to physical row 3. The cell then spans physical rows 1–3 and
// is h1 + 2·h2 tall.
void clsColHeader::layOutPhysicalRows()
{
    // lastPhysical[r]: the last physical row of header row r (0 for r = 0).
    std::vector<int> lastPhysical(size_t(m_rows) + 1, 0);
    int t = 0;
    for (int r = 1; r <= m_rows; ++r) {
        ++t;
        for (const auto& cell : m_merged) {
            if (cell->rowTo == r)
                t = std::max(t, lastPhysical[size_t(cell->rowFrom - 1)] + cell->rows);
        }
        lastPhysical[size_t(r)] = t;
        // Every physical row of header row r is as tall as that header row.
        const float rowHeight = at(m_cols, r)->text->rowheight;
        // resize only appends, so the new physical rows take this header row's height and earlier
        // ones keep theirs.
        m_physicalHeights.resize(size_t(t), rowHeight);
    }
    // tops[i]: the top of physical row i + 1, tops[t]: the header height.
    std::vector<float> tops(size_t(t) + 1, 0.0f);
    for (int i = 0; i < t; ++i)
        tops[size_t(i) + 1] = tops[size_t(i)] + m_physicalHeights[size_t(i)];
    for (auto& cell : m_merged) {
        cell->fRowFrom = lastPhysical[size_t(cell->rowFrom - 1)] + 1;
        cell->fRowTo = lastPhysical[size_t(cell->rowTo)];
        cell->text->Top = tops[size_t(cell->fRowFrom - 1)];
        cell->text->height = tops[size_t(cell->fRowTo)] - tops[size_t(cell->fRowFrom - 1)];
    }
}

// Draws only the outer top and left lines; each text's PrintIt draws its own bottom and right
// lines when its border is on.
void clsColHeader::PrintIt(DrawTarget& obj, int cutpage, float Left, float Top, float sRate)
{
    if (!m_merged.empty()) {
        obj.setDrawWidth(lineWidthFor(sRate));
        const double right = double(Left) + double(GetWidth(cutpage));
        const double bottom = double(Top) + double(GetHeight());
        obj.Line(double(Left) * sRate, double(Top) * sRate, right * sRate, double(Top) * sRate, 0);
        obj.Line(double(Left) * sRate, double(Top) * sRate, double(Left) * sRate, bottom * sRate, 0);
    }
    for (const auto& cell : m_merged) {
        if (cell->cutpage != cutpage)
            continue;
        clsText& text = *cell->text;
        const float left = text.Left;
        const float top = text.Top;
        // The stored Left and Top are relative to the cut page and the header, so they are offset
        // for drawing and restored afterwards.
        text.Left = left + Left;
        text.Top = top + Top;
        text.PrintIt(obj, sRate);
        text.Left = left;
        text.Top = top;
    }
}

float clsColHeader::GetWidth(int cutpage) const
{
    float sum = 0;
    for (const auto& cell : m_merged) {
        // Only merged cells starting in row 1 count: their widths already span their columns, so
        // nothing is counted twice.
        if (cell->cutpage == cutpage && cell->rowFrom == 1)
            sum += cell->text->width;
    }
    return sum;
}

std::pair<int, int> clsColHeader::cutPageColumns(int cutpage) const
{
    // Cut pages are 1-based; {0, 0} marks one that does not exist.
    if (cutpage < 1 || size_t(cutpage) > m_cutPages.size())
        return {0, 0};
    return m_cutPages[size_t(cutpage - 1)];
}

} // namespace pagecraft
