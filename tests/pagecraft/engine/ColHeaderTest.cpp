// Column header: cut pages, merging of equal cells and the physical-row layout.
#include "EngineFixtures.h"
#include "pagecraft/RecordingTarget.h"

#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

struct Rect
{
    int colFrom, rowFrom, colTo, rowTo;
    QString text;
    bool operator==(const Rect&) const = default;
};

// Flattens the header's merged cells in the order mergedCells returns them.
std::vector<Rect> mergedRects(const clsColHeader& h)
{
    std::vector<Rect> rects;
    for (const auto& m : h.mergedCells())
        rects.push_back({m->colFrom, m->rowFrom, m->colTo, m->rowTo, m->text->stringX});
    return rects;
}

} // namespace

TEST(ColumnHeader, MergesEqualCellsRightBeforeDown)
{
    struct Case
    {
        std::vector<QStringList> texts;
        std::vector<float> widths;
        float uWidth;
        std::vector<Rect> merged;
    };
    // In the first case, row 1's two A cells merge across first, so the A in row 2 cannot join
    // them and stays alone. In the third case, three X columns of 3000 do not fit in 7000, so the
    // merge stops at the cut after two columns. Empty texts merge like any other equal texts.
    const Case cases[] = {
        {{{"A", "A"}, {"A", "B"}}, {1000, 1000}, 7000, {{1, 1, 2, 1, "A"}, {1, 2, 1, 2, "A"}, {2, 2, 2, 2, "B"}}},
        {{{"A"}, {"A"}, {"A"}}, {1000}, 7000, {{1, 1, 1, 3, "A"}}},
        {{{"X", "X", "X"}}, {3000, 3000, 3000}, 7000, {{1, 1, 2, 1, "X"}, {3, 1, 3, 1, "X"}}},
        {{{"", ""}, {"a", "b"}}, {1000, 1000}, 7000, {{1, 1, 2, 1, ""}, {1, 2, 1, 2, "a"}, {2, 2, 2, 2, "b"}}},
    };
    for (const Case& c : cases) {
        auto h = fixtures::header(c.texts, c.widths);
        ASSERT_TRUE(h->Merge(c.uWidth));
        EXPECT_EQ(mergedRects(*h), c.merged);
    }
}

TEST(ColumnHeader, CutsColumnsByTheBottomRowWidths)
{
    struct Case
    {
        std::vector<float> widths;
        float uWidth;
        int cutpages;
        std::vector<float> cutWidths;
        std::vector<float> lefts;
    };
    // Columns are grouped into cut pages while they fit the width. 3000 + 3000 fits in 7000, but a
    // third column does not, giving widths 6000 and 3000, and the first column of each cut page
    // restarts at Left 0. A column of 8000, wider than the page, gets a cut page of its own. 2000
    // + 2000 exactly fills 4000.
    const Case cases[] = {
        {{3000, 3000, 3000}, 7000, 2, {6000, 3000}, {0, 3000, 0}},
        {{8000, 1000}, 7000, 2, {8000, 1000}, {0, 0}},
        {{1000, 8000, 1000}, 7000, 3, {1000, 8000, 1000}, {0, 0, 0}},
        {{2000, 2000}, 4000, 1, {4000}, {0, 2000}},
    };
    for (const Case& c : cases) {
        QStringList texts;
        for (size_t i = 0; i < c.widths.size(); ++i)
            texts << QStringLiteral("c%1").arg(i);
        auto h = fixtures::header({texts}, c.widths);
        ASSERT_TRUE(h->Merge(c.uWidth));
        EXPECT_EQ(h->cutpages(), c.cutpages);
        for (size_t k = 0; k < c.cutWidths.size(); ++k)
            EXPECT_FLOAT_EQ(h->GetWidth(int(k) + 1), c.cutWidths[k]);
        for (size_t i = 0; i < c.lefts.size(); ++i)
            EXPECT_FLOAT_EQ(h->GetText(int(i) + 1, 1)->Left, c.lefts[i]);
    }
}

TEST(ColumnHeader, PhysicalRowsGrowWithTheTextLines)
{
    // A one-row header whose first cell needs three lines at its width.
    auto h = fixtures::header({{"aaaaaaaaaaaaaaaaaaaa", "b"}}, {1000, 1000});
    ASSERT_TRUE(h->Merge(7000));
    // Each physical row is 300 high, so three lines make 900, and every merged cell takes that
    // height.
    EXPECT_EQ(h->physicalRows(), 3);
    EXPECT_FLOAT_EQ(h->GetHeight(), 900);
    for (const auto& m : h->mergedCells())
        EXPECT_FLOAT_EQ(m->text->height, 900);

    // A cell over rows 1-2 needing three lines: row 1 keeps one physical row, row 2 takes 2-3.
    auto spanning = fixtures::header({{"aaaaaaaaaaaaaaaaaaaa", "b"}, {"aaaaaaaaaaaaaaaaaaaa", "c"}}, {1000, 1000});
    ASSERT_TRUE(spanning->Merge(7000));
    EXPECT_EQ(spanning->physicalRows(), 3);
    const auto cells = spanning->mergedCells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(std::make_pair(cells[0]->fRowFrom, cells[0]->fRowTo), std::make_pair(1, 3));
    EXPECT_EQ(std::make_pair(cells[1]->fRowFrom, cells[1]->fRowTo), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(cells[2]->fRowFrom, cells[2]->fRowTo), std::make_pair(2, 3));
    // Top 300 is one physical row down, and height 600 covers the two physical rows of logical row
    // 2.
    EXPECT_FLOAT_EQ(cells[2]->text->Top, 300);
    EXPECT_FLOAT_EQ(cells[2]->text->height, 600);
}

TEST(ColumnHeader, RowsOfDifferentHeightsArePlacedByTheirSums)
{
    // The last argument gives the logical row heights 500, 300 and 400, which sum to 1200.
    auto h = fixtures::header({{"top", "top"}, {"a", "b"}, {"c", "d"}}, {1000, 1000}, {500, 300, 400});
    ASSERT_TRUE(h->Merge(7000));
    EXPECT_FLOAT_EQ(h->GetHeight(), 1200);
    RecordingTarget target;
    h->PrintIt(target, 1, 0, 0, 1);
    // Row 3 starts below rows of 500 and 300, not at 2 x 400.
    const auto cells = h->mergedCells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_FLOAT_EQ(cells[2]->text->Top, 800);
    EXPECT_FLOAT_EQ(cells[2]->text->height, 400);
    // Texts are centred vertically, taking 180 as the text height: "c" sits (400 - 180) / 2 below
    // the top of its row.
    EXPECT_NEAR(target.find("c")->y, 800 + (400 - 180) / 2.0, 1e-3);
    EXPECT_NEAR(target.find("a")->y, 500 + (300 - 180) / 2.0, 1e-3);
}

TEST(ColumnHeader, MoreThanTenRowsAreLaidOut)
{
    std::vector<QStringList> texts;
    for (int r = 1; r <= 14; ++r)
        texts.push_back({QStringLiteral("row%1").arg(r)});
    auto h = fixtures::header(texts, {2000});
    ASSERT_TRUE(h->Merge(7000));
    // Fourteen one-line rows of 300 each.
    EXPECT_EQ(h->physicalRows(), 14);
    EXPECT_FLOAT_EQ(h->GetHeight(), 14 * 300);
}

TEST(ColumnHeader, DrawsOneCutPageWithOuterEdges)
{
    auto h = fixtures::header({{"A", "B", "C"}}, {3000, 3000, 3000});
    ASSERT_TRUE(h->Merge(7000));
    RecordingTarget target;
    // Cut page 2 holds only column C, drawn from x 500 and y 1000.
    h->PrintIt(target, 2, 500, 1000, 1);
    EXPECT_EQ(target.textStrings(), QStringList{"C"});
    ASSERT_GE(target.lines().size(), 2);
    EXPECT_DOUBLE_EQ(target.lines()[0].x2, 500 + 3000); // top edge over the cut page's width
    EXPECT_DOUBLE_EQ(target.lines()[1].y2, 1000 + 300); // left edge over the header height
    // C is centred in its 3000 width, taking 90 as the text width.
    EXPECT_NEAR(target.find("C")->x, 500 + (3000 - 90) / 2.0, 1e-3);
    EXPECT_FLOAT_EQ(h->GetText(3, 1)->Left, 0); // positions are restored after drawing

    // Cut page 9 does not exist, so no text is drawn, only the two edge lines with zero length
    // across.
    RecordingTarget none;
    h->PrintIt(none, 9, 0, 0, 1);
    EXPECT_TRUE(none.texts().isEmpty());
    ASSERT_EQ(none.lines().size(), 2);
    EXPECT_DOUBLE_EQ(none.lines()[0].x2, 0);
}

TEST(ColumnHeader, RefusesBadSizesAndPositions)
{
    clsColHeader h;
    // A header with no size has no cut pages, zero height and no cells.
    EXPECT_EQ(h.cutpages(), 0);
    EXPECT_FLOAT_EQ(h.GetHeight(), 0);
    EXPECT_EQ(h.GetText(1, 1), nullptr);
    EXPECT_FALSE(h.SetColRows(0, 1));
    EXPECT_TRUE(h.SetColRows(2, 1));
    auto cell = std::make_shared<clsCell>();
    cell->colFrom = 3;
    cell->rowFrom = 1;
    // Column 3 is past the header's two columns.
    EXPECT_FALSE(h.SetCell(cell));
    EXPECT_FALSE(h.Merge(1000)); // cells missing
    cell->colFrom = 1;
    EXPECT_TRUE(h.SetCell(cell));
    EXPECT_FALSE(h.SetColRows(3, 1)); // holds cells: the column count stays
    // Changing only the row count is allowed while cells are held, and the cell is kept.
    EXPECT_TRUE(h.SetColRows(2, 2));
    EXPECT_EQ(h.GetCell(1, 1), cell);
}
