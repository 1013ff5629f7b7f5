/*
 * Paginates a table body: a row-major grid of source cells, plus one format text and one merge
 * flag per column. Merge cuts the columns into cut pages by their format widths. Paginator then
 * walks the rows once: it lays out each row, levels all columns to the tallest cell, merges equal
 * consecutive texts in flagged columns, and closes a page when the next row would not fit. Closed
 * pages are filed as runs of laid cells indexed by m_partStarts, one run per page and cut page,
 * which pagePart and PrintIt read. Columns and rows must be sized and every column given a format
 * before Merge.
 */
#include "pagecraft/clsContent.h"

#include "GridResize.h"
#include "LargeBlockAllocator.h"
#include "pagecraft/DrawTarget.h"

#include <algorithm>
#include <cmath>

namespace pagecraft {

// Holds the source grid in cells; laidCells is cleared and rebuilt by every Merge.
struct clsContent::Blocks
{
    std::vector<clsCellNew, LargeBlockAllocator<clsCellNew>> cells; // row-major
    // Every laid-out cell, page by page and on each page column by column, so the cells of one
    // page part are one run.
    std::vector<LaidCell, LargeBlockAllocator<LaidCell>> laidCells;
};

// One pass over the rows: lays each row out, levels it, breaks pages and files the cells.
class clsContent::Paginator
{
public:
    Paginator(clsContent& body, float pageheight, float firstPageHeight, float lastPageHeight)
        : m_body(body)
        , m_cols(size_t(body.m_cols))
        , m_pageheight(pageheight)
        , m_firstPageHeight(firstPageHeight)
        , m_lastPageHeight(lastPageHeight)
        , m_running(m_cols, 0.0f)
        , m_rowTop(m_cols, 0.0f)
        , m_merged(m_cols, false)
        , m_pending(m_cols)
    {
    }

    // A row that overflows an empty page is kept there anyway and the page closed, so a row taller
    // than a page still prints. Otherwise the row is taken back, the page closed, and the row laid
    // out again at the top of the next page, where it is not re-checked. The new page has no
    // pending cells, so merged cells never cross a page.
    void run()
    {
        const int rows = m_body.m_rows;
        for (int r = 1; r <= rows; ++r) {
            layOutRow(r);
            if (breaksPage(r)) {
                if (m_rowsOnPage == 0) {
                    // The row is alone on its page: the page keeps it, the next row starts anew.
                    ++m_rowsOnPage;
                    closePage();
                } else {
                    takeRowBack();
                    closePage();
                    layOutRow(r);
                    ++m_rowsOnPage;
                }
            } else {
                ++m_rowsOnPage;
            }
            // Progress in percent, rounded: row 1 of 3 reports 33.
            emit m_body.InitProgress(int(std::nearbyint(double(r) / rows * 100)));
        }
        // A final page is closed only if it has rows; every earlier page was closed by a break.
        if (m_rowsOnPage > 0)
            closePage();
    }

private:
    const QString& sourceText(size_t c, int r) const
    {
        return m_body.m_blocks->cells[size_t(r - 1) * m_cols + c].stringX;
    }

    // The pending check comes first: on row 1 and on a fresh page there is nothing to merge into,
    // and it keeps row r - 1 from being read when r is 1. Texts are compared as stored, before any
    // formatting.
    bool mergesWithRowAbove(size_t c, int r) const
    {
        return m_body.m_mergeFlags[c] && !m_pending[c].empty() && sourceText(c, r - 1) == sourceText(c, r);
    }

    // A merged column only extends its open cell's rowTo; other columns get a new cell as tall as
    // the format's row count times its row height. Then every column is levelled to the tallest
    // bottom, with the gap going to its last cell. For example, bottoms 200 and 100 from 0 make
    // the second column's cell 200 tall; in a merged column the merged cell grows instead.
    void layOutRow(int r)
    {
        for (size_t c = 0; c < m_cols; ++c) {
            m_rowTop[c] = m_running[c];
            m_merged[c] = mergesWithRowAbove(c, r);
            if (m_merged[c]) {
                ++m_pending[c].back().rowTo;
                continue;
            }
            const clsText& format = *m_body.m_formats[c];
            LaidCell cell;
            cell.Top = m_rowTop[c];
            cell.height = float(format.GetRowsOf(sourceText(c, r))) * format.rowheight;
            cell.col = qint32(c + 1);
            cell.rowFrom = cell.rowTo = r;
            m_running[c] += cell.height;
            m_pending[c].push_back(cell);
        }
        const float h = *std::max_element(m_running.begin(), m_running.end());
        for (size_t c = 0; c < m_cols; ++c) {
            m_pending[c].back().height += h - m_running[c];
            m_running[c] = h;
        }
    }

    // After levelling, every column ends at the same bottom, so the last column's bottom is the
    // page's. The first page is limited by firstPageHeight. The last row must also leave room for
    // the difference between pageheight and lastPageHeight: pageheight 1000 and lastPageHeight 800
    // make a middle page break when its last row ends above 800.
    bool breaksPage(int r) const
    {
        const float height = m_running.back();
        const float limit = m_pagesClosed == 0 ? m_firstPageHeight : m_pageheight;
        if (height > limit)
            return true;
        const float lastLimit = float(double(limit) - (double(m_pageheight) - double(m_lastPageHeight)));
        return r == m_body.m_rows && height > lastLimit;
    }

    // Undoes the last layOutRow. A merged cell loses the row's whole levelled contribution and one
    // row, a fresh cell is dropped, and each bottom returns to where the row began.
    void takeRowBack()
    {
        for (size_t c = 0; c < m_cols; ++c) {
            if (m_merged[c]) {
                LaidCell& cell = m_pending[c].back();
                cell.height -= m_running[c] - m_rowTop[c];
                --cell.rowTo;
            } else {
                m_pending[c].pop_back();
            }
            m_running[c] = m_rowTop[c];
        }
    }

    // Files the page's cells column by column; the columns of a cut page are neighbours, so each
    // page part becomes one run of cells.
    void closePage()
    {
        ++m_pagesClosed;
        // The levelled bottom is the page's height.
        m_body.m_pageHeights.push_back(m_running.back());
        auto& laid = m_body.m_blocks->laidCells;
        for (size_t c = 0; c < m_cols; ++c) {
            // cutColumns numbers cut pages in column order, so a new run starts exactly where the
            // cut page changes. Each page therefore adds m_cutpageCount runs, in cut-page order.
            if (c == 0 || m_body.m_columnCutpage[c] != m_body.m_columnCutpage[c - 1])
                m_body.m_partStarts.push_back(laid.size());
            laid.insert(laid.end(), m_pending[c].begin(), m_pending[c].end());
            m_pending[c].clear();
            m_running[c] = 0;
            m_rowTop[c] = 0;
        }
        m_rowsOnPage = 0;
    }

    clsContent& m_body;
    size_t m_cols;
    float m_pageheight;
    float m_firstPageHeight;
    float m_lastPageHeight;
    // Bottom of each column on the open page.
    std::vector<float> m_running;
    // Each column's bottom before the current row, kept so the row can be taken back.
    std::vector<float> m_rowTop;
    // Whether the current row extended each column's open cell.
    std::vector<bool> m_merged;
    // Laid cells of the open page for each column, in row order.
    std::vector<std::vector<LaidCell>> m_pending;
    int m_pagesClosed = 0;
    int m_rowsOnPage = 0;
};

clsContent::clsContent(QObject* parent)
    : QObject(parent)
    , m_blocks(std::make_unique<Blocks>())
{
}

clsContent::~clsContent() = default;

// Row-major indexing: with 4 columns, column 2 of row 3 is index 2·4 + 1 = 9.
clsCellNew* clsContent::GetText(int col, int row)
{
    if (col < 1 || col > m_cols || row < 1 || row > m_rows)
        return nullptr;
    return &m_blocks->cells[size_t(row - 1) * size_t(m_cols) + size_t(col - 1)];
}

const clsCellNew* clsContent::GetText(int col, int row) const
{
    return const_cast<clsContent*>(this)->GetText(col, row);
}

std::shared_ptr<clsText> clsContent::GetColText(int col) const
{
    if (col < 1 || col > m_cols)
        return nullptr;
    return m_formats[size_t(col - 1)];
}

bool clsContent::GetMergeCol(int col) const
{
    return col >= 1 && col <= m_cols && m_mergeFlags[size_t(col - 1)];
}

// Once SetCell has stored a cell, the column count is frozen and the grid is resized; before that,
// the grid is rebuilt from default cells. New columns get a null format and a cleared merge flag.
bool clsContent::SetColRows(int Cols, int rows)
{
    if (Cols < 1 || rows < 1)
        return false;
    if (m_holdsCells && Cols != m_cols)
        return false;
    if (m_holdsCells)
        m_blocks->cells = resizedGrid(m_blocks->cells, m_cols, m_rows, Cols, rows);
    else
        m_blocks->cells.assign(size_t(Cols) * size_t(rows), clsCellNew());
    m_formats.resize(size_t(Cols));
    m_mergeFlags.resize(size_t(Cols), false);
    m_cols = Cols;
    m_rows = rows;
    return true;
}

// The slot comes from colFrom and rowFrom; the whole cell is moved in, replacing what was there.
bool clsContent::SetCell(clsCellNew cell)
{
    clsCellNew* slot = GetText(cell.colFrom, cell.rowFrom);
    if (!slot)
        return false;
    *slot = std::move(cell);
    m_holdsCells = true;
    return true;
}

bool clsContent::SetCell(const std::shared_ptr<clsCellNew>& cell)
{
    return cell && SetCell(*cell);
}

bool clsContent::SetColText(int col, std::shared_ptr<clsText> text)
{
    if (col < 1 || col > m_cols)
        return false;
    m_formats[size_t(col - 1)] = std::move(text);
    return true;
}

bool clsContent::SetMergeCol(int col, bool IfMerge)
{
    if (col < 1 || col > m_cols)
        return false;
    m_mergeFlags[size_t(col - 1)] = IfMerge;
    return true;
}

// Matches the tag that cutColumns writes into each format, so this is 0 before Merge.
float clsContent::GetWidth(int cutpage) const
{
    float sum = 0;
    const QString tag = QString::number(cutpage);
    for (const auto& format : m_formats) {
        if (format && format->tag == tag)
            sum += format->width;
    }
    return sum;
}

float clsContent::GetHeight(int page) const
{
    if (page < 1 || page > GetPages())
        return 0;
    return m_pageHeights[size_t(page - 1)];
}

int clsContent::cutpageOfColumn(int col) const
{
    if (col < 1 || size_t(col) > m_columnCutpage.size())
        return 0;
    return m_columnCutpage[size_t(col - 1)];
}

// Merge appends an end offset after the last run, so part + 1 is valid for any part inside the
// range.
std::span<const LaidCell> clsContent::pagePart(int page, int cutpage) const
{
    if (page < 1 || page > GetPages() || cutpage < 1 || cutpage > m_cutpageCount)
        return {};
    const size_t part = size_t(page - 1) * size_t(m_cutpageCount) + size_t(cutpage - 1);
    return std::span<const LaidCell>(m_blocks->laidCells)
        .subspan(m_partStarts[part], m_partStarts[part + 1] - m_partStarts[part]);
}

bool clsContent::readyForMerge() const
{
    return m_cols > 0 && m_rows > 0
           && std::all_of(m_formats.begin(), m_formats.end(), [](const auto& f) { return bool(f); });
}

void clsContent::clearPages()
{
    m_pageHeights.clear();
    m_blocks->laidCells.clear(); // keeps its capacity: a new computation of the same body reuses it
    m_partStarts.clear();
    m_columnCutpage.clear();
    m_cutpageCount = 0;
    page = 0;
    cutpage = 0;
}

// Uses the same rule as the header: a column pushing the running width past pagewidth starts a new
// cut page unless it is the first. For example, pagewidth 100 and widths 40, 50, 30 give cut pages
// 1, 1, 2 with Lefts 0, 40, 0.
void clsContent::cutColumns(float pagewidth)
{
    m_columnCutpage.assign(size_t(m_cols), 0);
    int p = 1;
    float a = 0;
    for (int c = 1; c <= m_cols; ++c) {
        clsText& format = *m_formats[size_t(c - 1)];
        a += format.width;
        if (a > pagewidth && c != 1) {
            ++p;
            a = format.width;
        }
        format.tag = QString::number(p);
        format.Left = a - format.width;
        m_columnCutpage[size_t(c - 1)] = p;
    }
    m_cutpageCount = p;
}

bool clsContent::Merge(float pagewidth, float pageheight, float firstPageHeight, float lastPageHeight)
{
    clearPages();
    if (!readyForMerge())
        return false;
    cutColumns(pagewidth);
    // An upper bound: each row files at most one laid cell per column, and taken-back cells are
    // removed before filing.
    m_blocks->laidCells.reserve(m_blocks->cells.size());
    Paginator(*this, pageheight, firstPageHeight, lastPageHeight).run();
    m_partStarts.push_back(m_blocks->laidCells.size());
    page = GetPages();
    // The last column holds the highest cut page, which is the cut-page count.
    cutpage = m_columnCutpage.back();
    return true;
}

// Each laid cell is drawn through its column's format. The text comes from the cell's first row,
// so a merged cell shows that row's text, and Top and height come from the layout. Only Left is
// restored; stringX, Top and height stay set to the last cell drawn.
bool clsContent::PrintIt(DrawTarget& obj, int page, int cutpage, float Left, float Top, float sRate)
{
    if (page < 1 || page > GetPages() || cutpage < 1 || cutpage > m_cutpageCount)
        return false;
    const auto cells = pagePart(page, cutpage);
    if (!cells.empty()) {
        obj.setDrawWidth(lineWidthFor(sRate));
        const double right = double(Left) + double(GetWidth(cutpage));
        const double bottom = double(Top) + double(GetHeight(page));
        obj.Line(double(Left) * sRate, double(Top) * sRate, right * sRate, double(Top) * sRate, 0);
        obj.Line(double(Left) * sRate, double(Top) * sRate, double(Left) * sRate, bottom * sRate, 0);
    }
    for (const LaidCell& cell : cells) {
        if (size_t(cell.col) > m_formats.size() || !m_formats[size_t(cell.col - 1)])
            continue;
        const auto& format = m_formats[size_t(cell.col - 1)];
        const clsCellNew* source = GetText(cell.col, cell.rowFrom);
        const float left = format->Left;
        format->stringX = source ? source->stringX : QString();
        format->Left = left + Left;
        format->Top = cell.Top + Top;
        format->height = cell.height;
        format->PrintIt(obj, sRate);
        format->Left = left;
    }
    return true;
}

} // namespace pagecraft
