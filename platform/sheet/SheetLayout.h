#pragma once
// Where a sheet lands on paper: the scale (page option 1 fills the width between the margins) and
// the rows of each page, broken between rows. A row taller than the page gets a page of its own.
// Computed without drawing, so tests check page breaks directly.
#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace sheet {

class Sheet;

inline constexpr double UnitsPerInch = 96.0; // row heights and column widths

struct PageRows
{
    int firstRow = 0;
    int lastRow = 0;
    bool operator==(const PageRows&) const = default;
};

class SheetLayout
{
public:
    // paperPoints: the whole sheet of paper in the orientation it is printed, in points.
    SheetLayout(const Sheet& sheet, const QSizeF& paperPoints);

    // Sheet units to paper units (1/96 inch on paper).
    double scale() const { return m_scale; }
    // The area inside the margins, in 1/96 inch of paper.
    const QRectF& area() const { return m_area; }
    const QList<PageRows>& pages() const { return m_pages; }

    // Draws one page (0-based) on a painter whose origin is the paper's top-left corner and whose
    // device has devicePerInch units per inch.
    void paintPage(QPainter& painter, int page, double devicePerInch) const;

private:
    struct PaintState;
    void breakPages();
    void paintCell(QPainter& painter, PaintState& state, int col, int row, const QRectF& rect) const;
    void paintCell(QPainter& painter, int col, int row, const QRectF& rect, double fontDpi) const;

    const Sheet& m_sheet;
    double m_scale = 1.0;
    QRectF m_area;
    QList<double> m_colLeft; // left edge of each column, 1-based (index 0 unused), sheet units
    QList<PageRows> m_pages;
};

} // namespace sheet
