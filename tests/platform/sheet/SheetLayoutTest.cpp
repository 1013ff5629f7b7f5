// Where a sheet lands on paper: fit to the width between the margins, pages broken between rows.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetLayout.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Paper in inches, as points.
QSizeF inches(double w, double h) { return QSizeF(w * 72, h * 72); }

Sheet rowsOf(int count, int height)
{
    Sheet s;
    s.setCols(2, 0);
    s.setRows(count, 0);
    s.setPrintMargins(0, 0, 0, 0);
    for (int row = 1; row <= count; ++row)
        s.setRowHeight(1, height, row, 0);
    return s;
}

TEST(SheetLayout, pageOptionOneScalesTheColumnsToTheWidthBetweenTheMargins)
{
    Sheet s = rowsOf(1, 10);
    s.setColWidth(1, 100, 1, 0);
    s.setColWidth(1, 92, 2, 0);
    // 254 tenths of a millimetre = 1 inch = 96 units on each side.
    s.setPrintMargins(254, 0, 254, 0);
    EXPECT_DOUBLE_EQ(SheetLayout(s, inches(4, 4)).scale(), 1.0);
    s.setPageOption(PageFitWidth);
    const SheetLayout fitted(s, inches(4, 4));
    EXPECT_DOUBLE_EQ(fitted.scale(), 2 * 96.0 / 192.0);
    EXPECT_DOUBLE_EQ(fitted.area().left(), 96.0);
    EXPECT_DOUBLE_EQ(fitted.area().width(), 192.0);
}

TEST(SheetLayout, pagesBreakBetweenRows)
{
    const struct
    {
        const char* what;
        int rows;
        int height;
        QList<PageRows> pages;
    } cases[] = {
        {"exactly one page", 4, 24, {{1, 4}}},
        {"one row over", 5, 24, {{1, 4}, {5, 5}}},
        {"a row never splits", 3, 40, {{1, 2}, {3, 3}}},
        {"a row taller than the page stands alone", 3, 200, {{1, 1}, {2, 2}, {3, 3}}},
        {"no rows, no pages", 0, 24, {}},
    };
    for (const auto& c : cases) {
        const Sheet s = rowsOf(c.rows, c.height);
        EXPECT_EQ(SheetLayout(s, inches(2, 1)).pages(), c.pages) << c.what; // 96 units high
    }
}

TEST(SheetLayout, aPageDrawsItsTextsAndBordersOnly)
{
    Sheet s = rowsOf(2, 48);
    s.setColWidth(1, 96, 1, 0);
    s.setColWidth(1, 96, 2, 0);
    s.setCellBorder(1, 2, 0, SideTop, LineThin);
    QImage image(192, 96, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        SheetLayout(s, inches(2, 1)).paintPage(painter, 0, 96);
    }
    // The top border of cell (1, 2) runs along y = 48 under column 1 only.
    const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; };
    EXPECT_TRUE(inked(40, 48));
    EXPECT_FALSE(inked(150, 48));
    EXPECT_FALSE(inked(40, 20));
}

} // namespace
