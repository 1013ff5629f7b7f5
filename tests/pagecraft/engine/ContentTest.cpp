// Body: cut pages, row layout, merge columns and the breaking of rows into pages.
#include "EngineFixtures.h"
#include "pagecraft/RecordingTarget.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// The rows of the first column on each page, as "first-last".
QStringList pageRows(const clsContent& body)
{
    // Each page gives one entry, built from its first part only. A page whose first part has no
    // cells yields an empty string instead of being skipped, so a blank page makes the list
    // differ.
    QStringList pages;
    for (int p = 1; p <= body.GetPages(); ++p) {
        const auto cells = body.pagePart(p, 1);
        if (cells.empty()) {
            pages << QString();
            continue;
        }
        // The first row comes from the front cell whatever its column. The last is the rowTo of
        // the final column-1 cell, so a merged cell spanning rows 1-3 reports 3.
        int first = cells.front().rowFrom;
        int last = first;
        for (const auto& c : cells) {
            if (c.col == 1)
                last = c.rowTo;
        }
        pages << QStringLiteral("%1-%2").arg(first).arg(last);
    }
    return pages;
}

} // namespace

// Three 3000-wide columns on a 7000-wide page: columns 1 and 2 fill 6000, and column 3 would reach
// 9000, so it starts part 2 at Left 0.
TEST(Body, CutsColumnsLikeTheHeader)
{
    auto body = fixtures::body({{"a"}, {"b"}, {"c"}}, 3000);
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    const QStringList tags{body->GetColText(1)->tag, body->GetColText(2)->tag, body->GetColText(3)->tag};
    EXPECT_EQ(tags, (QStringList{"1", "1", "2"}));
    EXPECT_FLOAT_EQ(body->GetColText(2)->Left, 3000);
    EXPECT_FLOAT_EQ(body->GetColText(3)->Left, 0);
    EXPECT_FLOAT_EQ(body->GetWidth(1), 6000);
    EXPECT_FLOAT_EQ(body->GetWidth(2), 3000);
    EXPECT_EQ(body->pagePart(1, 2).size(), 1u);
    EXPECT_EQ(body->pagePart(1, 2).front().col, 3);
}

TEST(Body, BreaksRowsIntoPages)
{
    struct Case
    {
        int rows;
        float first, middle, last;
        QStringList pages;
        std::vector<float> heights;
    };
    // Every row is one line of 300. In the first case page 1 holds three rows (900; a fourth would
    // make 1200) and a middle page holds five (1500). In the second case rows 4-8 fill 1500, which
    // fits a middle page but not a last page of 1200.
    const Case cases[] = {
        {10, 1000, 1500, 1500, {"1-3", "4-8", "9-10"}, {900, 1500, 600}},
        // The last row keeps room for a footer of 300 and moves to a page of its own.
        {8, 1000, 1500, 1200, {"1-3", "4-7", "8-8"}, {900, 1200, 300}},
        {3, 1000, 1500, 1500, {"1-3"}, {900}},
        {1, 1000, 1500, 1500, {"1-1"}, {300}},
    };
    for (const Case& c : cases) {
        auto body = fixtures::body({fixtures::numbered(c.rows)});
        ASSERT_TRUE(body->Merge(7000, c.middle, c.first, c.last));
        EXPECT_EQ(pageRows(*body), c.pages) << c.rows << " rows, last " << c.last;
        ASSERT_EQ(body->GetPages(), int(c.heights.size()));
        for (size_t p = 0; p < c.heights.size(); ++p)
            EXPECT_FLOAT_EQ(body->GetHeight(int(p) + 1), c.heights[p]);
    }
}

TEST(Body, TallRowsNeverLeaveABlankPage)
{
    // Rows of 9 lines (2700) on pages of 1000: each stands alone on its page.
    const QString tall(80, QLatin1Char('x'));
    // At width 1000 the x texts wrap. The one-line "short" row still gets page 3 alone, because
    // the 2700 row after it cannot join it on a page of 1000.
    auto body = fixtures::body({{tall, tall, "short", tall}}, 1000);
    ASSERT_TRUE(body->Merge(7000, 1000, 1000, 1000));
    EXPECT_EQ(pageRows(*body), (QStringList{"1-1", "2-2", "3-3", "4-4"}));
    for (int p = 1; p <= body->GetPages(); ++p)
        EXPECT_FALSE(body->pagePart(p, 1).empty()) << "page " << p;
}

TEST(Body, RowIsAsTallAsItsTallestCell)
{
    // Columns are given as lists of rows, so row 1 holds the 25 a's and "c". The a's take three
    // lines, which makes both row 1 cells 900 high and puts row 2 at Top 900.
    auto body = fixtures::body({{"aaaaaaaaaaaaaaaaaaaaaaaaa", "b"}, {"c", "d"}}, 1000);
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    const auto cells = body->pagePart(1, 1);
    ASSERT_EQ(cells.size(), 4u);
    for (const auto& c : cells) {
        if (c.rowFrom == 1) {
            EXPECT_FLOAT_EQ(c.height, 900);
        } else {
            EXPECT_FLOAT_EQ(c.Top, 900);
        }
    }
}

TEST(Body, JoinsEqualCellsOfMergeColumnsWithinAPage)
{
    // Column 1 merges: rows 1-3 of "A" become one 900 cell and "B" stays alone. Column 2 adds its
    // four cells, six in all.
    auto body = fixtures::body({{"A", "A", "A", "B"}, {"1", "2", "3", "4"}}, 3000, 300, {1});
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    const auto cells = body->pagePart(1, 1);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(std::make_pair(cells[0].rowFrom, cells[0].rowTo), std::make_pair(1, 3));
    EXPECT_FLOAT_EQ(cells[0].height, 900);
    EXPECT_EQ(cells[1].rowFrom, 4);

    // A page break after row 2 ends the A cell there; page 2 starts a new one.
    auto split = fixtures::body({{"A", "A", "A", "B"}, {"1", "2", "3", "4"}}, 3000, 300, {1});
    // A first page of 600 holds two 300 rows, so the A cell ends at row 2 and page 1 has that cell
    // plus column 2's rows 1 and 2.
    ASSERT_TRUE(split->Merge(7000, 1000, 600, 1000));
    const auto first = split->pagePart(1, 1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(std::make_pair(first[0].rowFrom, first[0].rowTo), std::make_pair(1, 2));
    EXPECT_FLOAT_EQ(first[0].height, 600);
    const auto second = split->pagePart(2, 1);
    EXPECT_EQ(std::make_pair(second[0].rowFrom, second[0].rowTo), std::make_pair(3, 3));
    EXPECT_FLOAT_EQ(second[0].Top, 0);

    // A row in which every column merges adds no height.
    auto all = fixtures::body({{"A", "A", "A"}}, 3000, 300, {1});
    ASSERT_TRUE(all->Merge(7000, 10000, 10000, 10000));
    ASSERT_EQ(all->pagePart(1, 1).size(), 1u);
    // Unmerged, the three rows would make 900, but the page is only 300 high.
    EXPECT_FLOAT_EQ(all->GetHeight(1), 300);
}

TEST(Body, FirstRowTallerThanTheFirstPageStaysAlone)
{
    auto body = fixtures::body({{QString(30, QLatin1Char('x')), "b", "c"}}, 1000);
    // Row 1 does not fit the first page of 500, yet it stays on page 1 instead of leaving that
    // page empty. Rows 2-3 then share a page of 5000.
    ASSERT_TRUE(body->Merge(7000, 5000, 500, 5000));
    EXPECT_EQ(pageRows(*body), (QStringList{"1-1", "2-3"}));
}

TEST(Body, ReportsProgressAfterEachRow)
{
    auto body = fixtures::body({fixtures::numbered(3)});
    QSignalSpy spy(body.get(), &clsContent::InitProgress);
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    ASSERT_EQ(spy.size(), 3);
    // There is one signal per row, carrying the rounded share done: 1 of 3 gives 33, 2 of 3 (66.7)
    // gives 67 and 3 of 3 gives 100.
    EXPECT_EQ(spy[0][0].toInt(), 33);
    EXPECT_EQ(spy[1][0].toInt(), 67);
    EXPECT_EQ(spy[2][0].toInt(), 100);
}

TEST(Body, CountsBeforeAndOutsideTheComputation)
{
    auto body = fixtures::body({fixtures::numbered(3)});
    EXPECT_EQ(body->GetPages(), 0);
    RecordingTarget target;
    EXPECT_FALSE(body->PrintIt(target, 1, 1, 0, 0, 1));
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    // A page past the end reports height 0. With one column and one page, both page 2 and part 2
    // refuse to print.
    EXPECT_FLOAT_EQ(body->GetHeight(99), 0);
    EXPECT_EQ(body->GetPages(), 1);
    EXPECT_FALSE(body->PrintIt(target, 2, 1, 0, 0, 1));
    EXPECT_FALSE(body->PrintIt(target, 1, 2, 0, 0, 1));

    clsContent empty;
    EXPECT_FALSE(empty.Merge(7000, 100, 100, 100));
    EXPECT_FALSE(empty.SetColRows(1, 0));
}

TEST(Body, DrawsCellsOfOnePagePart)
{
    auto body = fixtures::body({{"a1", "a2"}, {"b1", "b2"}, {"c1", "c2"}}, 3000);
    ASSERT_TRUE(body->Merge(7000, 10000, 10000, 10000));
    RecordingTarget target;
    // Page 1, part 1, drawn from origin (1000, 2000), holds only columns 1 and 2. Their texts come
    // column by column.
    ASSERT_TRUE(body->PrintIt(target, 1, 1, 1000, 2000, 1));
    EXPECT_EQ(target.textStrings(), (QStringList{"a1", "a2", "b1", "b2"}));
    EXPECT_NEAR(target.find("b2")->x, 1000 + 3000 + 56.6928, 1e-3);
    // The y is 2000, plus row 2's Top of 300, plus 60, which centres a 180-high text line in the
    // 300 row.
    EXPECT_NEAR(target.find("b2")->y, 2000 + 300 + (300 - 180) / 2.0, 1e-3);
    // Outer top and left edges, then each cell's bottom and right edges.
    EXPECT_EQ(target.lines().size(), 2 + 4 * 2);
    // The top edge spans the part's 6000 width and the left edge its two 300 rows.
    EXPECT_DOUBLE_EQ(target.lines()[0].x2, 1000 + 6000);
    EXPECT_DOUBLE_EQ(target.lines()[1].y2, 2000 + 600);
    EXPECT_FLOAT_EQ(body->GetColText(2)->Left, 3000);
}

TEST(Body, PaginatesMoreRowsThanSixteenBitsHold)
{
    const int rows = 40000;
    auto body = fixtures::body({fixtures::numbered(rows)});
    ASSERT_TRUE(body->Merge(7000, 3000, 3000, 3000));
    // A page of 3000 holds ten 300 rows, so 40000 rows give 4000 pages and the final page ends
    // with row 40000.
    EXPECT_EQ(body->GetPages(), rows / 10);
    EXPECT_EQ(body->pagePart(body->GetPages(), 1).back().rowFrom, rows);
}
