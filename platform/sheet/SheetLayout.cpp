/*
 * Lays a Sheet out on paper and draws it one page at a time. The constructor turns the paper size
 * from points into 1/96-inch units, takes off the margins (given in 0.1 mm) to get the area inside
 * them, adds up the column widths into left edges, and works out the fit-to-width scale. It then
 * calls breakPages to put whole rows onto pages. paintPage maps sheet units onto the device and
 * draws each cell or merged range once through paintCell. PaintState carries the current font from
 * one cell to the next within a page. The layout keeps a reference to the Sheet, so the sheet must
 * outlive it.
 */
#include "platform/sheet/SheetLayout.h"

#include "platform/sheet/Sheet.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>

namespace sheet {
namespace {

constexpr double kUnitsPerPoint = UnitsPerInch / 72.0;
// 96 / 254 units per tenth of a millimetre; a margin of 100 (10 mm) becomes about 37.8 units.
constexpr double kUnitsPerTenthMm = UnitsPerInch / 254.0;
constexpr double kTextInset = 2.0;  // sheet units between a cell's edge and its text
constexpr double kThinLine = 0.75;  // sheet units

int alignmentFlags(const Cell& cell)
{
    // AlignMiddle is never tested: any code without the top bit centres vertically, so 0 and 32
    // give the same result.
    int flags = (cell.align & AlignCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    flags |= (cell.align & AlignTop) ? Qt::AlignTop : Qt::AlignVCenter;
    if (cell.textStyle == TextWordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

} // namespace

// A font size and style of -1 match no cell, so the first cell with text always sets the font.
struct SheetLayout::PaintState
{
    double fontDpi = UnitsPerInch;
    int fontSize = -1;
    int fontStyle = -1;
    QPen linePen{Qt::black};
};

SheetLayout::SheetLayout(const Sheet& sheet, const QSizeF& paperPoints) : m_sheet(sheet)
{
    const Margins& m = sheet.margins();
    const QSizeF paper = paperPoints * kUnitsPerPoint;
    // Margins wider than the paper leave an area of zero or negative size; fit-to-width is then
    // skipped, and breakPages puts every row on a page of its own.
    m_area = QRectF(QPointF(m.left * kUnitsPerTenthMm, m.top * kUnitsPerTenthMm),
                    QPointF(paper.width() - m.right * kUnitsPerTenthMm, paper.height() - m.bottom * kUnitsPerTenthMm));
    // Holds cols + 2 entries: index 0 is unused and index cols + 1 is the right edge of the last
    // column, so m_colLeft[lastCol + 1] also works for the last column.
    m_colLeft.resize(sheet.cols() + 2);
    double left = 0;
    for (int col = 1; col <= sheet.cols(); ++col) {
        m_colLeft[col] = left;
        left += sheet.colWidth(col);
    }
    m_colLeft[sheet.cols() + 1] = left;
    // The scale works both ways. On A4 landscape (1122.5 units wide) with 10 mm margins the area
    // is about 1047 units wide, so columns adding up to 720 are scaled by about 1.454.
    if (sheet.pageOption() == PageFitWidth && left > 0 && m_area.width() > 0)
        m_scale = m_area.width() / left;
    breakPages();
}

// Fills pages greedily with scaled row heights. For example, with a page 718 units high and rows
// of 22, each page takes 32 rows (704), because a 33rd row would reach 726. A row only starts a
// new page when the current page already holds one, so an oversized row still gets placed.
void SheetLayout::breakPages()
{
    const double pageHeight = m_area.height();
    double used = 0;
    PageRows current;
    for (int row = 1; row <= m_sheet.rows(); ++row) {
        const double height = m_sheet.rowHeight(row) * m_scale;
        if (current.firstRow != 0 && used + height > pageHeight) {
            m_pages.append(current);
            current = PageRows();
            used = 0;
        }
        if (current.firstRow == 0)
            current.firstRow = row;
        current.lastRow = row;
        used += height;
    }
    // A sheet with no rows produces no pages.
    if (current.firstRow != 0)
        m_pages.append(current);
}

void SheetLayout::paintPage(QPainter& painter, int page, double devicePerInch) const
{
    const PageRows rows = m_pages.at(page);
    painter.save();
    // Three transforms apply in order: sheet units to device units (12.5 at 1200 dpi), a move to
    // the area's corner, then m_scale. Cell coordinates below are therefore unscaled sheet units.
    const double toDevice = devicePerInch / UnitsPerInch;
    painter.scale(toDevice, toDevice);
    painter.translate(m_area.topLeft());
    painter.scale(m_scale, m_scale);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintState state;
    // The device's logical DPI is needed by paintCell to turn sheet-unit font sizes into point
    // sizes.
    state.fontDpi = painter.device() ? painter.device()->logicalDpiY() : UnitsPerInch;
    state.linePen.setWidthF(kThinLine);
    painter.setPen(state.linePen); // text takes its colour, borders its width

    // Row tops are measured from the page's first row, with one extra entry for the bottom of the
    // last row. Rows 5 to 7 at 22 each give 0, 22, 44 and 66. rowY clamps, so a merged range that
    // runs past this page ends at the page's bottom edge.
    QList<double> rowTop(rows.lastRow - rows.firstRow + 2);
    double top = 0;
    for (int row = rows.firstRow; row <= rows.lastRow + 1; ++row) {
        rowTop[row - rows.firstRow] = top;
        if (row <= rows.lastRow)
            top += m_sheet.rowHeight(row);
    }
    const auto rowY = [&](int row) { return rowTop[std::clamp(row, rows.firstRow, rows.lastRow + 1) - rows.firstRow]; };

    for (int row = rows.firstRow; row <= rows.lastRow; ++row) {
        for (int col = 1; col <= m_sheet.cols(); ++col) {
            const auto merged = m_sheet.mergedRange(col, row);
            int lastCol = col;
            int lastRow = row;
            if (merged) {
                // A merged range is drawn once, from its first cell (or its first row on this page).
                const bool anchor = merged->firstCol == col && (merged->firstRow == row || row == rows.firstRow);
                if (!anchor)
                    continue;
                lastCol = merged->lastCol;
                lastRow = std::min(merged->lastRow, rows.lastRow);
            }
            const QRectF rect(QPointF(m_colLeft[col], rowY(row)), QPointF(m_colLeft[lastCol + 1], rowY(lastRow + 1)));
            // A merged range takes its text, font, alignment and borders from its first cell, even
            // when it is drawn from a later row.
            paintCell(painter, state, merged ? merged->firstCol : col, merged ? merged->firstRow : row, rect);
        }
    }
    painter.restore();
}

void SheetLayout::paintCell(QPainter& painter, PaintState& state, int col, int row, const QRectF& rect) const
{
    const Cell& cell = m_sheet.cell(col, row);
    if (!cell.text.isEmpty()) {
        if (cell.fontSize != state.fontSize || cell.fontStyle != state.fontStyle) {
            QFont font(QString::fromUtf8(DefaultFontFamily));
            // Point sizes are taken in sheet units, whatever the device's resolution.
            font.setPointSizeF(cell.fontSize * kUnitsPerPoint * 72.0 / state.fontDpi);
            font.setBold(cell.fontStyle == FontBold);
            painter.setFont(font);
            state.fontSize = cell.fontSize;
            state.fontStyle = cell.fontStyle;
        }
        // The text is inset only horizontally, by 2 units on each side.
        painter.drawText(rect.adjusted(kTextInset, 0, -kTextInset, 0), alignmentFlags(cell), cell.text);
    }
    // The sides are in the order of the side codes (0 left, 1 top, 2 right, 3 bottom), so
    // borders[side] picks the right line. Only LineThin draws anything.
    const std::array<QLineF, 4> sides{QLineF(rect.topLeft(), rect.bottomLeft()), QLineF(rect.topLeft(), rect.topRight()),
                                      QLineF(rect.topRight(), rect.bottomRight()),
                                      QLineF(rect.bottomLeft(), rect.bottomRight())};
    for (size_t side = 0; side < sides.size(); ++side)
        if (cell.borders[side] == LineThin)
            painter.drawLine(sides[side]);
}

} // namespace sheet
