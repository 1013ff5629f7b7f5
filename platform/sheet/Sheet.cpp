/*
 * Keeps one sheet of a printed form: a row-major grid of cells with row heights, column widths,
 * merged ranges, print margins and a page option. Every setter checks its arguments before
 * changing anything and throws Error with a code and a message instead of clamping, so a rejected
 * call leaves the sheet as it was. Cells are addressed 1-based as (col, row) and stored at (row -
 * 1) * m_cols + (col - 1); only sheet index 0 exists. setCols and setRows size the grid; any cell
 * access outside it throws CellOutOfRange.
 */
#include "platform/sheet/Sheet.h"

#include "platform/sheet/SheetError.h"

namespace sheet {
namespace {

// A new or reset sheet starts with 100 on each side; setPrintMargins accepts 0 to 2000 for each.
constexpr Margins kDefaultMargins{100, 100, 100, 100};
// Large enough for any printed form, small enough that a wrong count fails instead of allocating.
constexpr int kMaxCount = 1'000'000;
// Upper bound for a row height or column width; 0 is allowed.
constexpr int kMaxSize = 10'000;

// Only sheet 0 exists; any other index throws BadSheetIndex before anything changes.
void checkSheetIndex(int sheetIndex)
{
    if (sheetIndex != 0)
        throw Error(BadSheetIndex, QStringLiteral("工作表%1不存在").arg(sheetIndex));
}

void checkValue(bool valid, const QString& what, int value)
{
    if (!valid)
        throw Error(BadValue, QStringLiteral("%1无效：%2").arg(what).arg(value));
}

// Size mode 1 is the only one setRowHeight and setColWidth accept.
void checkMode(int mode)
{
    checkValue(mode == 1, QStringLiteral("尺寸方式"), mode);
}

} // namespace

// Starts with 0 columns and 0 rows, so no cell is addressable until setCols and setRows.
Sheet::Sheet() { resetContent(); }

void Sheet::resetContent()
{
    m_cols = 0;
    m_rows = 0;
    m_cells.clear();
    m_rowHeights.clear();
    m_colWidths.clear();
    m_merges.clear();
    m_margins = kDefaultMargins;
    m_pageOption = 0;
}

void Sheet::setCols(int count, int sheetIndex)
{
    checkSheetIndex(sheetIndex);
    checkValue(count >= 0 && count <= kMaxCount, QStringLiteral("列数"), count);
    // Rows lie one after another with a stride of m_cols, so a new column count moves every row:
    // the grid is rebuilt and each row's first min(count, m_cols) cells moved over. Example: 3
    // columns by 2 rows cut to 2 columns moves old index 1*3+0 = 3 (row 2, column 1) to 1*2+0 = 2,
    // and column 3 is dropped.
    std::vector<Cell> cells(static_cast<size_t>(count) * static_cast<size_t>(m_rows));
    for (int row = 0; row < m_rows; ++row)
        for (int col = 0; col < std::min(count, m_cols); ++col)
            cells[static_cast<size_t>(row) * count + col] = std::move(m_cells[static_cast<size_t>(row) * m_cols + col]);
    m_cells = std::move(cells);
    m_cols = count;
    // New columns get DefaultColWidth; widths of dropped columns are cut off.
    m_colWidths.resize(static_cast<size_t>(count), DefaultColWidth);
    // Drops each merge that reaches past the last kept column.
    m_merges.removeIf([count](const Range& r) { return r.lastCol > count; });
}

void Sheet::setRows(int count, int sheetIndex)
{
    checkSheetIndex(sheetIndex);
    checkValue(count >= 0 && count <= kMaxCount, QStringLiteral("行数"), count);
    // Rows sit at the end of the row-major vector, so a plain resize adds or drops whole rows
    // without moving the others.
    m_cells.resize(static_cast<size_t>(count) * static_cast<size_t>(m_cols));
    m_rows = count;
    m_rowHeights.resize(static_cast<size_t>(count), DefaultRowHeight);
    m_merges.removeIf([count](const Range& r) { return r.lastRow > count; });
}

void Sheet::checkCell(int col, int row) const
{
    if (col < 1 || col > m_cols || row < 1 || row > m_rows)
        throw Error(CellOutOfRange, QStringLiteral("单元格(%1, %2)超出表格范围").arg(col).arg(row));
}

Cell& Sheet::cellAt(int col, int row, int sheetIndex)
{
    checkSheetIndex(sheetIndex);
    checkCell(col, row);
    return m_cells[static_cast<size_t>(row - 1) * m_cols + (col - 1)];
}

const Cell& Sheet::cell(int col, int row) const
{
    checkCell(col, row);
    return m_cells[static_cast<size_t>(row - 1) * m_cols + (col - 1)];
}

void Sheet::mergeCells(int firstCol, int firstRow, int lastCol, int lastRow)
{
    checkCell(firstCol, firstRow);
    checkCell(lastCol, lastRow);
    // Both corners are already in range; a range whose last corner lies before its first is
    // refused.
    if (lastCol < firstCol || lastRow < firstRow)
        throw Error(BadValue, QStringLiteral("合并区域无效"));
    const Range range{firstCol, firstRow, lastCol, lastRow};
    for (const Range& other : std::as_const(m_merges)) {
        // Two ranges are apart only when one lies wholly left of, right of, above or below the
        // other; a single shared cell is an overlap. Example: existing (1,1)-(2,2) and new
        // (2,2)-(3,3) share (2,2) and throw MergeOverlap.
        const bool apart = other.lastCol < firstCol || other.firstCol > lastCol || other.lastRow < firstRow ||
                           other.firstRow > lastRow;
        if (!apart)
            throw Error(MergeOverlap, QStringLiteral("合并区域与已合并的单元格重叠"));
    }
    m_merges.append(range);
}

void Sheet::setCellString(int col, int row, int sheetIndex, const QString& text)
{
    cellAt(col, row, sheetIndex).text = text;
}

void Sheet::setCellFontSize(int col, int row, int sheetIndex, int points)
{
    // cellAt runs first, so a bad cell reports CellOutOfRange even when the size is also bad;
    // sizes from 1 to 400 points are accepted.
    Cell& target = cellAt(col, row, sheetIndex);
    checkValue(points > 0 && points <= 400, QStringLiteral("字号"), points);
    target.fontSize = points;
}

void Sheet::setCellFontStyle(int col, int row, int sheetIndex, int style)
{
    Cell& target = cellAt(col, row, sheetIndex);
    checkValue(style == 0 || style == FontBold, QStringLiteral("字体样式"), style);
    target.fontStyle = style;
}

void Sheet::setCellAlign(int col, int row, int sheetIndex, int code)
{
    Cell& target = cellAt(col, row, sheetIndex);
    constexpr int known = AlignLeft | AlignCenter | AlignTop | AlignMiddle;
    // Each axis allows at most one of its two flags and no bit outside them: left with centre, or
    // top with middle, is refused, while 0 is accepted.
    const bool oneHorizontal = (code & (AlignLeft | AlignCenter)) != (AlignLeft | AlignCenter);
    const bool oneVertical = (code & (AlignTop | AlignMiddle)) != (AlignTop | AlignMiddle);
    checkValue((code & ~known) == 0 && oneHorizontal && oneVertical, QStringLiteral("对齐方式"), code);
    target.align = code;
}

void Sheet::setCellTextStyle(int col, int row, int sheetIndex, int style)
{
    Cell& target = cellAt(col, row, sheetIndex);
    checkValue(style == 0 || style == TextWordWrap, QStringLiteral("文本样式"), style);
    target.textStyle = style;
}

void Sheet::setCellBorder(int col, int row, int sheetIndex, int side, int lineStyle)
{
    Cell& target = cellAt(col, row, sheetIndex);
    checkValue(side >= SideLeft && side <= SideBottom, QStringLiteral("边框位置"), side);
    checkValue(lineStyle == LineNone || lineStyle == LineThin, QStringLiteral("线型"), lineStyle);
    // side has been checked to lie from SideLeft to SideBottom before it indexes the borders.
    target.borders[static_cast<size_t>(side)] = lineStyle;
}

int Sheet::rowHeight(int row) const
{
    if (row < 1 || row > m_rows)
        throw Error(CellOutOfRange, QStringLiteral("行%1超出表格范围").arg(row));
    return m_rowHeights[static_cast<size_t>(row - 1)];
}

void Sheet::setRowHeight(int mode, int height, int row, int sheetIndex)
{
    checkSheetIndex(sheetIndex);
    checkMode(mode);
    // Called only for its range check; the returned height is discarded.
    rowHeight(row);
    checkValue(height >= 0 && height <= kMaxSize, QStringLiteral("行高"), height);
    m_rowHeights[static_cast<size_t>(row - 1)] = height;
}

int Sheet::colWidth(int col) const
{
    if (col < 1 || col > m_cols)
        throw Error(CellOutOfRange, QStringLiteral("列%1超出表格范围").arg(col));
    return m_colWidths[static_cast<size_t>(col - 1)];
}

void Sheet::setColWidth(int mode, int width, int col, int sheetIndex)
{
    checkSheetIndex(sheetIndex);
    checkMode(mode);
    colWidth(col);
    checkValue(width >= 0 && width <= kMaxSize, QStringLiteral("列宽"), width);
    m_colWidths[static_cast<size_t>(col - 1)] = width;
}

void Sheet::setPrintMargins(int left, int top, int right, int bottom)
{
    // All four are checked before any is stored, so one bad value leaves the old margins in place.
    for (int value : {left, top, right, bottom})
        checkValue(value >= 0 && value <= 2000, QStringLiteral("页边距"), value);
    m_margins = {left, top, right, bottom};
}

void Sheet::setPageOption(int option)
{
    checkValue(option == 0 || option == PageFitWidth, QStringLiteral("页面选项"), option);
    m_pageOption = option;
}

std::optional<Range> Sheet::mergedRange(int col, int row) const
{
    // mergeCells keeps ranges disjoint, so at most one range contains a given cell.
    for (const Range& range : m_merges)
        if (range.contains(col, row))
            return range;
    return std::nullopt;
}

} // namespace sheet
