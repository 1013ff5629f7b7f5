// Attaching a host's grid or list view through its property names.
#include "FakeHosts.h"
#include "pagecraft/PaperDefaults.h"
#include "pagecraft/Report.h"
#include "tests/support/LoggedMessages.h"

#include <gtest/gtest.h>

using namespace pagecraft;
using fixtures::FakeFlexGrid;
using fixtures::FakeListView;

namespace {

// Builds a table of rows by cols whose cells name their own position, for example "r0c2", so a
// test can tell which source cell ended up where.
std::vector<QStringList> gridCells(int cols, int rows)
{
    std::vector<QStringList> cells;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < cols; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        cells.push_back(row);
    }
    return cells;
}

} // namespace

TEST(AttachFlexGrid, CopiesVisibleColumnsAndWritesDefaultsBack)
{
    // Five columns and four rows. The test expects columns 1 and 3 (widths 0 and 150) to be left
    // out, and width -1 to be replaced by the default 1005.
    FakeFlexGrid grid(gridCells(5, 4), 1);
    grid.widths = {1500, 0, 1500, 150, -1};
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    EXPECT_TRUE(report.HasData());
    // These are the values the test expects the attach to have written back into the grid.
    EXPECT_EQ(grid.widths[4], 1005);
    EXPECT_EQ(grid.alignments[0], 1);
    EXPECT_EQ(grid.headerAlignments[0], 3);
    ASSERT_EQ(report.ColHeader()->Cols(), 3);
    EXPECT_EQ(report.ColHeader()->rows(), 1);
    // Four grid rows less one header row leave three content rows. Report cells are 1-based, so
    // report column 3 is grid column 4.
    EXPECT_EQ(report.Content()->rows(), 3);
    EXPECT_EQ(report.ColHeader()->GetText(2, 1)->stringX, QStringLiteral("r0c2"));
    EXPECT_EQ(report.ColHeader()->GetText(3, 1)->stringX, QStringLiteral("r0c4"));
    EXPECT_FLOAT_EQ(report.ColHeader()->GetText(3, 1)->width, 1005);
    EXPECT_EQ(report.Content()->GetText(3, 2)->stringX, QStringLiteral("r2c4"));
    // After the copy the grid's current cell is the first data row of the last visible column.
    EXPECT_EQ(grid.col(), 4);
    EXPECT_EQ(grid.row(), 1);
}

TEST(AttachFlexGrid, AlignmentsColoursAndHeights)
{
    // Two header rows. Each header text takes the height of its own grid row (450 for row 2), and
    // the content format takes 600, the first data row's height.
    FakeFlexGrid grid(gridCells(4, 4), 2);
    grid.alignments = {9, 4, 7, 0};
    grid.rowHeights = {300, 450, 600, 300};
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    // Grid alignments 9, 4, 7 and 0 are expected to map to left, middle, right and left.
    const typeAlign expected[] = {tyLeft, tymiddle, tyRight, tyLeft};
    for (int c = 1; c <= 4; ++c) {
        const auto format = report.Content()->GetColText(c);
        EXPECT_EQ(format->Align, expected[c - 1]) << c;
        EXPECT_FLOAT_EQ(format->rowheight, 600);
        EXPECT_EQ(format->ForeColor, 0x0000FF);
        EXPECT_TRUE(format->drawBorder);
        const auto headerText = report.ColHeader()->GetText(c, 2);
        EXPECT_EQ(headerText->Align, tymiddle);
        EXPECT_EQ(headerText->ForeColor, 0x00FF00);
        EXPECT_FLOAT_EQ(headerText->rowheight, 450);
    }
    // Column 0's alignment 9 is replaced in the grid by 1, while the report still aligns that
    // column left.
    EXPECT_EQ(grid.alignments[0], 1);
    EXPECT_EQ(report.ColHeader()->rows(), 2);
    EXPECT_FLOAT_EQ(report.Content()->GetText(1, 1)->height, 600);
}

TEST(AttachFlexGrid, MergeColumnsAndEmptyModelOnEveryAttach)
{
    FakeFlexGrid wide(gridCells(3, 3), 1);
    wide.merge = {false, true, false};
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(&wide));
    EXPECT_TRUE(report.Content()->GetMergeCol(2));
    EXPECT_FALSE(report.Content()->GetMergeCol(1));

    // A second attach replaces the whole model: the column count, the row count and the merge
    // flags all follow the new grid, so column 2's merge flag from the first attach is gone.
    FakeFlexGrid narrow(gridCells(2, 5), 1);
    ASSERT_TRUE(report.AttachFlexGrid(&narrow));
    EXPECT_EQ(report.ColHeader()->Cols(), 2);
    EXPECT_EQ(report.Content()->Cols(), 2);
    EXPECT_EQ(report.Content()->rows(), 4);
    EXPECT_FALSE(report.Content()->GetMergeCol(2));
}

TEST(AttachFlexGrid, RefusesGridsWithoutDataOrVisibleColumnsOrNames)
{
    Report report;
    FakeFlexGrid good(gridCells(2, 3), 1);
    ASSERT_TRUE(report.AttachFlexGrid(&good));

    // A grid with only a header row has no data, and the failed attach also clears the data of the
    // earlier good attach.
    FakeFlexGrid headerOnly(gridCells(2, 1), 1);
    EXPECT_FALSE(report.AttachFlexGrid(&headerOnly));
    EXPECT_FALSE(report.HasData());

    FakeFlexGrid hidden(gridCells(2, 3), 1);
    // Both widths, 0 and 200, count as hidden, so no column is left.
    hidden.widths = {0, 200};
    EXPECT_FALSE(report.AttachFlexGrid(&hidden));

    // A plain QObject has none of the grid's property names.
    QObject notAGrid;
    EXPECT_FALSE(report.AttachFlexGrid(&notAGrid));
    EXPECT_FALSE(report.AttachFlexGrid(nullptr));
    // With nothing attached, there is nothing to paginate.
    EXPECT_FALSE(report.CalPage());
}

// The attach writes into the host's grid only where the grid asks for its defaults and to move the
// current cell; a write the grid refuses fails the attach and leaves a warning naming the control,
// the name and the value.
TEST(AttachFlexGrid, ARefusedWriteFailsWithAWarning)
{
    // Each case makes the fake refuse one property name. The widths and alignments decide whether
    // the attach needs to write that name at all: width -1 and alignment 4 in column 1 each need a
    // write, while fully set values do not.
    const struct
    {
        const char* refused;
        std::vector<int> widths;
        std::vector<int> alignments;
        const char* written; // nullptr: the refused name is never written and the attach succeeds
    } cases[] = {
        {"colWidth", {1500, -1}, {9, 9}, "colWidth(1) = 1005"},
        {"colWidth", {1500, 1500}, {9, 9}, nullptr},
        {"ColAlignment", {1500, 1500}, {4, 9}, "ColAlignment(1) = 1"},
        {"ColAlignment", {1500, 1500}, {4, 4}, nullptr},
        {"ColAlignmentHeader", {1500, 1500}, {9, 9}, "ColAlignmentHeader(0, 0) = 3"},
        {"col", {1500, 1500}, {9, 9}, "col = 0"},
        {"row", {1500, 1500}, {9, 9}, "row = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + (c.written ? " written" : " not written"));
        FakeFlexGrid grid(gridCells(2, 3), 1);
        grid.setObjectName(QStringLiteral("invoiceGrid"));
        // The fake grid refuses any write to the names in this set.
        grid.refuses = {QString::fromLatin1(c.refused)};
        grid.widths = c.widths;
        grid.alignments = c.alignments;
        Report report;
        bool attached = false;
        // Collects every Qt message logged while the attach runs.
        const auto messages = testing_support::loggedMessages([&] { attached = report.AttachFlexGrid(&grid); });
        if (!c.written) {
            EXPECT_TRUE(attached);
            EXPECT_TRUE(messages.empty());
            continue;
        }
        EXPECT_FALSE(attached);
        EXPECT_FALSE(report.HasData());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, QtWarningMsg);
        EXPECT_EQ(messages[0].category, QStringLiteral("pagecraft.attach"));
        EXPECT_EQ(messages[0].text,
                  QStringLiteral("AttachFlexGrid: the host control \"invoiceGrid\" (fixtures::FakeFlexGrid) did not "
                                 "take %1 (no setter by that name, or the setter refused the value); the attach "
                                 "returns false")
                      .arg(QString::fromLatin1(c.written)));
    }
}

TEST(AttachFlexGrid, MoreRowsThanSixteenBitsAttachAndPaginate)
{
    // 40000 is past 32767, the largest signed 16-bit value.
    const int rows = 40000;
    std::vector<QStringList> cells{{"head"}};
    for (int r = 1; r <= rows; ++r)
        cells.push_back({QString::number(r)});
    FakeFlexGrid grid(cells, 1);
    Report report;
    // 11906 by 16838 is A4 in twips, twentieths of a point.
    ASSERT_TRUE(report.SetPrinter(11906, 16838, Portrait));
    ASSERT_TRUE(report.AttachFlexGrid(&grid));
    ASSERT_TRUE(report.CalPage());
    // A4 less 2 mm margins and a header row of 300 leaves 16311.2288: 54 rows of 300 a page.
    EXPECT_EQ(report.pages(), (rows + 53) / 54);
    // (rows + 53) / 54 is 40000 / 54 rounded up, which is 741 pages. The last page's final part is
    // expected to start at row 40000.
    EXPECT_EQ(report.Content()->pagePart(report.pages(), 1).back().rowFrom, rows);
}

TEST(AttachListView, CopiesVisibleColumnsWithSubItems)
{
    // Each column is given as name, width and alignment. The width-0 column is dropped along with
    // its sub-item, so report column 2 reads SubItems(2).
    FakeListView list({{"Name", 2000, 0}, {"Hidden", 0, 0}, {"Amount", 1500, 1}, {"Note", 1500, 2}, {"X", 1500, 7}},
                      {{"a", "hid", "1.00", "n1", "x1"}, {"b", "hid", "2.00", "n2", "x2"}});
    Report report;
    ASSERT_TRUE(report.AttachListView(&list));
    ASSERT_EQ(report.ColHeader()->Cols(), 4);
    EXPECT_EQ(report.ColHeader()->rows(), 1);
    EXPECT_EQ(report.Content()->GetText(2, 1)->stringX, QStringLiteral("1.00")); // SubItems(2), not (1)
    EXPECT_EQ(report.Content()->GetText(1, 2)->stringX, QStringLiteral("b"));
    const typeAlign expected[] = {tyLeft, tyRight, tymiddle, tymiddle};
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(report.Content()->GetColText(c)->Align, expected[c - 1]) << c;
        // Content and header share one row height; the content takes the list's fore colour, and
        // the header keeps colour 0.
        EXPECT_FLOAT_EQ(report.Content()->GetColText(c)->rowheight, 293.3856f);
        EXPECT_EQ(report.Content()->GetColText(c)->ForeColor, 0x112233);
        EXPECT_FLOAT_EQ(report.ColHeader()->GetText(c, 1)->height, 293.3856f);
        EXPECT_EQ(report.ColHeader()->GetText(c, 1)->ForeColor, 0);
    }
    EXPECT_EQ(report.ColHeader()->GetText(2, 1)->stringX, QStringLiteral("Amount"));
}

TEST(AttachListView, RefusesListsWithoutItemsOrVisibleColumns)
{
    Report report;
    // Each of these fails the attach: no items, a single column of width 100 (counted as hidden),
    // or an object that is not a list.
    FakeListView empty({{"Name", 2000, 0}}, {});
    EXPECT_FALSE(report.AttachListView(&empty));
    FakeListView hidden({{"Name", 100, 0}}, {{"a"}});
    EXPECT_FALSE(report.AttachListView(&hidden));
    QObject notAList;
    EXPECT_FALSE(report.AttachListView(&notAList));
}
