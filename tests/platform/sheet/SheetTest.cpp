// The sheet model: what each operation sets reads back cell by cell, and calls the sheet cannot
// take fail with their number and description.
#include "platform/sheet/Sheet.h"
#include "platform/sheet/SheetError.h"

#include <functional>
#include <gtest/gtest.h>

using namespace sheet;

namespace {

// Builds a sheet with the given number of columns and rows; the trailing 0 is the sheet index
// every call takes, and index 1 fails with BadSheetIndex below.
Sheet sheetOf(int cols, int rows)
{
    Sheet s;
    s.setCols(cols, 0);
    s.setRows(rows, 0);
    return s;
}

// Runs the call and returns the code of the sheet Error it throws, or 0 when nothing is thrown; a
// thrown Error must also carry a non-empty description.
int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.code();
    }
    return 0;
}

TEST(Sheet, cellValuesReadBackAsSet)
{
    Sheet s = sheetOf(3, 2);
    s.setCellString(2, 1, 0, QStringLiteral("发票验旧表"));
    s.setCellFontSize(2, 1, 0, 20);
    s.setCellFontStyle(2, 1, 0, FontBold);
    s.setCellAlign(2, 1, 0, AlignCenter | AlignMiddle);
    s.setCellTextStyle(2, 1, 0, TextWordWrap);
    s.setCellBorder(2, 1, 0, SideBottom, LineThin);
    // The height is read first and written back plus 10, so row 1 ends at DefaultRowHeight + 10
    // while row 2 keeps the default.
    s.setRowHeight(1, s.rowHeight(1) + 10, 1, 0);
    s.setColWidth(1, 285, 3, 0);

    const Cell& c = s.cell(2, 1);
    EXPECT_EQ(c.text, QStringLiteral("发票验旧表"));
    EXPECT_EQ(c.fontSize, 20);
    EXPECT_EQ(c.fontStyle, FontBold);
    // 36 is the stored value of AlignCenter | AlignMiddle, the combined flags set above.
    EXPECT_EQ(c.align, 36);
    EXPECT_EQ(c.textStyle, TextWordWrap);
    // Borders hold one line style per side; only the last slot, SideBottom, carries LineThin,
    // stored as 2.
    EXPECT_EQ(c.borders, (std::array<int, 4>{0, 0, 0, 2}));
    EXPECT_EQ(s.rowHeight(1), DefaultRowHeight + 10);
    EXPECT_EQ(s.rowHeight(2), DefaultRowHeight);
    EXPECT_EQ(s.colWidth(3), 285);
    EXPECT_EQ(s.colWidth(1), DefaultColWidth);
    // An untouched cell has the defaults.
    EXPECT_EQ(s.cell(1, 2).fontSize, DefaultFontSize);
    EXPECT_EQ(s.cell(1, 2).borders, (std::array<int, 4>{}));
}

TEST(Sheet, resetEmptiesEverythingAndGrowingKeepsCells)
{
    Sheet s = sheetOf(2, 2);
    s.setCellString(2, 2, 0, "kept");
    s.mergeCells(1, 1, 2, 1);
    s.setPrintMargins(200, 60, 200, 60);
    s.setPageOption(PageFitWidth);
    // Growing to 5 by 4 keeps the text, the merge and the margins; resetContent then clears all of
    // them, and a regrown sheet starts with empty cells.
    s.setCols(5, 0);
    s.setRows(4, 0);
    EXPECT_EQ(s.cell(2, 2).text, "kept");
    EXPECT_EQ(s.mergedRange(2, 1), (Range{1, 1, 2, 1}));
    EXPECT_EQ(s.margins(), (Margins{200, 60, 200, 60}));

    s.resetContent();
    EXPECT_EQ(s.cols(), 0);
    EXPECT_EQ(s.rows(), 0);
    EXPECT_TRUE(s.merges().isEmpty());
    EXPECT_EQ(s.pageOption(), 0);
    s.setCols(2, 0);
    s.setRows(2, 0);
    EXPECT_EQ(s.cell(2, 2).text, "");
}

TEST(Sheet, mergedRangesAreFoundFromAnyCellAndMayNotOverlap)
{
    Sheet s = sheetOf(12, 4);
    s.mergeCells(1, 3, 5, 3);
    s.mergeCells(6, 3, 9, 3);
    EXPECT_EQ(s.mergedRange(4, 3), (Range{1, 3, 5, 3}));
    EXPECT_EQ(s.mergedRange(6, 3), (Range{6, 3, 9, 3}));
    // Cell (10, 3) lies right of both merges and (4, 4) lies below the first, so neither belongs
    // to a range.
    EXPECT_FALSE(s.mergedRange(10, 3));
    EXPECT_FALSE(s.mergedRange(4, 4));
    // The range (5,2)-(6,3) includes cell (5,3), which is inside the first merge, so it overlaps;
    // corners given right to left are refused as BadValue rather than swapped.
    EXPECT_EQ(errorOf([&] { s.mergeCells(5, 2, 6, 3); }), MergeOverlap);
    EXPECT_EQ(errorOf([&] { s.mergeCells(3, 1, 2, 1); }), BadValue);
}

TEST(Sheet, refusedCallsGiveTheirNumber)
{
    Sheet s = sheetOf(3, 3);
    const struct
    {
        const char* what;
        std::function<void()> call;
        int code;
    } cases[] = {
        {"text on sheet 1", [&] { s.setCellString(1, 1, 1, "x"); }, BadSheetIndex},
        {"column 0", [&] { s.setCellString(0, 1, 0, "x"); }, CellOutOfRange},
        {"row past the end", [&] { s.setCellAlign(1, 4, 0, 36); }, CellOutOfRange},
        {"read a row past the end", [&] { s.rowHeight(4); }, CellOutOfRange},
        {"merge past the end", [&] { s.mergeCells(1, 1, 4, 1); }, CellOutOfRange},
        {"alignment left and centre", [&] { s.setCellAlign(1, 1, 0, AlignLeft | AlignCenter); }, BadValue},
        {"unknown alignment bit", [&] { s.setCellAlign(1, 1, 0, 64); }, BadValue},
        {"border side 4", [&] { s.setCellBorder(1, 1, 0, 4, LineThin); }, BadValue},
        {"line style 7", [&] { s.setCellBorder(1, 1, 0, SideTop, 7); }, BadValue},
        {"font size 0", [&] { s.setCellFontSize(1, 1, 0, 0); }, BadValue},
        {"width mode 2", [&] { s.setColWidth(2, 80, 1, 0); }, BadValue},
        {"negative height", [&] { s.setRowHeight(1, -1, 1, 0); }, BadValue},
        {"negative margin", [&] { s.setPrintMargins(-1, 0, 0, 0); }, BadValue},
        {"page option 3", [&] { s.setPageOption(3); }, BadValue},
        {"print sheet 1", [&] { s.print(0, 1); }, BadSheetIndex},
    };
    // Indices start at 1, so in this 3 by 3 sheet column 0 and row 4 are out of range, while
    // out-of-range values for alignment, sides, styles and sizes give BadValue.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.call), c.code) << c.what;
}

} // namespace
