/*
 * Checks FlexGrid only from the outside, the way a report does: first the contract test pins every
 * method signature and property type, then the other tests drive the grid through byname::call,
 * byname::get and setProperty. The results are read off the QTableView inside the grid through
 * CellView, so each test checks what a user would see. Sizes travel in twips at fifteen per pixel,
 * alignments in the grid's numbers 0 to 9 plus a general value, and colours as 0x00BBGGRR. Merging
 * depends on the MergeCells mode and on per-column and per-row flags. Spans and model change
 * signals are checked after processEvents, because they show up only once queued events run.
 */
#include "platform/widgets/FlexGrid.h"

#include "tests/platform/widgets/ByName.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMetaMethod>
#include <QTableView>

#include <gtest/gtest.h>

using byname::call;
using byname::get;

namespace {

struct Signature {
    const char *method;
    const char *result;
};

// The names a report reads and writes; changing any of them breaks every host attach.
TEST(FlexGridContract, OffersEveryNameWithItsSignature)
{
    // Signatures are written in normalised Qt form, so indexOfMethod finds only the exact
    // parameter list, and the result type is compared by its registered name.
    const Signature methods[] = {
        {"TextMatrix(int,int)", "QString"},       {"setTextMatrix(int,int,QString)", "bool"},
        {"colWidth(int)", "int"},                 {"setColWidth(int,int)", "bool"},
        {"rowheight(int)", "int"},                {"setRowheight(int,int)", "bool"},
        {"ColAlignment(int)", "int"},             {"setColAlignment(int,int)", "bool"},
        {"ColAlignmentHeader(int,int)", "int"},   {"setColAlignmentHeader(int,int,int)", "bool"},
        {"mergeCol(int)", "bool"},                {"setMergeCol(int,bool)", "bool"},
        {"mergeRow(int)", "bool"},                {"setMergeRow(int,bool)", "bool"},
    };
    const QMetaObject &meta = FlexGrid::staticMetaObject;
    for (const Signature &s : methods) {
        const int index = meta.indexOfMethod(s.method);
        ASSERT_GE(index, 0) << s.method;
        EXPECT_STREQ(meta.method(index).typeName(), s.result) << s.method;
    }
    // Each of these must be a writable int property, since reports set them through setProperty
    // with plain integers.
    for (const char *name : {"rows", "Cols", "FixedRows", "row", "col", "CellForeColor", "MergeCells"}) {
        const int index = meta.indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(meta.property(index).isWritable()) << name;
        EXPECT_EQ(meta.property(index).metaType(), QMetaType::fromType<int>()) << name;
    }
}

// One cell of the grid's table as a view shows it.
class CellView
{
public:
    explicit CellView(QModelIndex index) : m_index(index) {}
    // Returning this lets a temporary CellView be used as item(r, c)->flags(), reading like access
    // through a pointer.
    const CellView *operator->() const { return this; }
    Qt::ItemFlags flags() const { return m_index.flags(); }
    QBrush background() const { return m_index.data(Qt::BackgroundRole).value<QBrush>(); }
    QBrush foreground() const { return m_index.data(Qt::ForegroundRole).value<QBrush>(); }
    int textAlignment() const { return m_index.data(Qt::TextAlignmentRole).toInt(); }

private:
    QModelIndex m_index;
};

class FlexGridTest : public ::testing::Test
{
protected:
    // A grid of `rows` x `cols` with `fixedRows` header rows, set up by name.
    void shape(int rows, int cols, int fixedRows)
    {
        // FixedRows is set last because the grid refuses a row count below the current fixed rows
        // and fixed rows above the row count; these tests only shrink rows while one fixed row
        // remains.
        grid.setProperty("Cols", cols);
        grid.setProperty("rows", rows);
        grid.setProperty("FixedRows", fixedRows);
    }

    void fill(const std::vector<std::vector<QString>> &texts)
    {
        // Writes every given text from cell (0, 0) on; a refused write fails the test and stops
        // filling.
        for (int r = 0; r < int(texts.size()); ++r)
            for (int c = 0; c < int(texts[r].size()); ++c)
                ASSERT_TRUE(call<bool>(&grid, "setTextMatrix", r, c, texts[r][c]));
    }

    // Reads through the table view's own model, so the flags, brushes and alignment are the ones
    // the view paints.
    CellView item(int row, int col) const { return CellView(grid.table()->model()->index(row, col)); }

    FlexGrid grid;
};

TEST_F(FlexGridTest, ShapeAndTextsReadBackByName)
{
    // A fresh grid is 2 by 2 with one fixed row.
    EXPECT_EQ(get(&grid, "rows").toInt(), 2);
    EXPECT_EQ(get(&grid, "Cols").toInt(), 2);
    EXPECT_EQ(get(&grid, "FixedRows").toInt(), 1);

    shape(4, 3, 1);
    fill({{"编号", "名称", "金额"}, {"1", "甲", "10.00"}});
    EXPECT_EQ(get(&grid, "rows").toInt(), 4);
    EXPECT_EQ(get(&grid, "Cols").toInt(), 3);
    EXPECT_EQ(call<QString>(&grid, "TextMatrix", 0, 1), "名称");
    EXPECT_EQ(call<QString>(&grid, "TextMatrix", 1, 2), "10.00");
    // Row 3 exists after growing to four rows but was never filled, so it reads empty.
    EXPECT_EQ(call<QString>(&grid, "TextMatrix", 3, 2), "");

    // Out of range: read as empty, refused on write.
    EXPECT_EQ(call<QString>(&grid, "TextMatrix", 4, 0), "");
    // Columns count from 0, so column 3 is one past the last of three.
    EXPECT_FALSE(call<bool>(&grid, "setTextMatrix", 0, 3, QString("x")));

    // Shrinking keeps the cells that still fit; growing adds empty ones.
    shape(2, 2, 1);
    // Column 2 was dropped by the shrink to 2 by 2, so on regrowing (1, 2) is empty instead of
    // "10.00", while (1, 1) kept "甲".
    shape(3, 3, 1);
    EXPECT_EQ(call<QString>(&grid, "TextMatrix", 1, 1), "甲");
    EXPECT_EQ(call<QString>(&grid, "TextMatrix", 1, 2), "");
}

TEST_F(FlexGridTest, FixedRowsLookLikeAHeaderAndStayWithinTheRows)
{
    shape(5, 2, 2);
    for (int r = 0; r < 5; ++r) {
        const bool header = r < 2;
        // Header rows are unselectable and painted with a brush; data rows are selectable with no
        // brush; no row is editable.
        EXPECT_EQ(bool(item(r, 1)->flags() & Qt::ItemIsSelectable), !header) << r;
        EXPECT_EQ(item(r, 1)->background().style() != Qt::NoBrush, header) << r;
        EXPECT_FALSE(item(r, 1)->flags() & Qt::ItemIsEditable);
    }

    // Each refused setting leaves the old value, so FixedRows stays 2 and rows stays 5.
    grid.setProperty("FixedRows", 6); // more header rows than rows: refused
    EXPECT_EQ(get(&grid, "FixedRows").toInt(), 2);
    grid.setProperty("rows", 1);      // fewer rows than header rows: refused
    EXPECT_EQ(get(&grid, "rows").toInt(), 5);
    grid.setProperty("FixedRows", 5); // a grid without data rows is allowed
    EXPECT_EQ(get(&grid, "FixedRows").toInt(), 5);
    // With all five rows fixed, the last row becomes a header row too.
    EXPECT_FALSE(item(4, 0)->flags() & Qt::ItemIsSelectable);
}

TEST_F(FlexGridTest, WidthsAndHeightsAreTwipsOfFifteenPerPixel)
{
    shape(3, 3, 1);
    const QTableView *table = grid.table();

    // A column never set reports kDefaultSize twips and shows at the header's default section
    // width.
    EXPECT_EQ(call<int>(&grid, "colWidth", 0), FlexGrid::kDefaultSize);
    EXPECT_EQ(table->columnWidth(0), table->horizontalHeader()->defaultSectionSize());

    ASSERT_TRUE(call<bool>(&grid, "setColWidth", 0, 1500));
    ASSERT_TRUE(call<bool>(&grid, "setColWidth", 1, 1005));
    ASSERT_TRUE(call<bool>(&grid, "setColWidth", 2, 0));
    EXPECT_EQ(call<int>(&grid, "colWidth", 0), 1500);
    EXPECT_EQ(call<int>(&grid, "colWidth", 1), 1005); // kept exactly, shown rounded
    EXPECT_EQ(call<int>(&grid, "colWidth", 2), 0);
    // 1500 / 15 = 100 pixels and 1005 / 15 = 67 pixels; a width of 0 hides the column, and setting
    // a width again shows it.
    EXPECT_EQ(table->columnWidth(0), 100);
    EXPECT_EQ(table->columnWidth(1), 67);
    EXPECT_TRUE(table->isColumnHidden(2));

    ASSERT_TRUE(call<bool>(&grid, "setColWidth", 2, FlexGrid::kDefaultSize));
    EXPECT_FALSE(table->isColumnHidden(2));
    // A negative width and column 3 of three columns are both refused.
    EXPECT_FALSE(call<bool>(&grid, "setColWidth", 0, -2));
    EXPECT_FALSE(call<bool>(&grid, "setColWidth", 3, 1500));

    // Heights: the grid's own height until set.
    EXPECT_EQ(call<int>(&grid, "rowheight", 1), table->verticalHeader()->defaultSectionSize() * 15);
    ASSERT_TRUE(call<bool>(&grid, "setRowheight", 1, 300));
    EXPECT_EQ(call<int>(&grid, "rowheight", 1), 300);
    // 300 twips / 15 = 20 pixels.
    EXPECT_EQ(table->rowHeight(1), 20);

    // A width the user drags is read back in twips.
    table->horizontalHeader()->resizeSection(0, 40);
    // The width is read from the view, so a drag to 40 pixels reads back as 40 * 15 = 600 twips.
    EXPECT_EQ(call<int>(&grid, "colWidth", 0), 600);
}

struct AlignmentCase {
    int value;
    Qt::Alignment shown;
};

TEST_F(FlexGridTest, ColumnAlignmentsUseTheGridsNumbers)
{
    shape(2, 1, 1);
    fill({{"头"}, {"文字"}});
    // Both the column and header band 0 start at the general alignment.
    EXPECT_EQ(call<int>(&grid, "ColAlignment", 0), FlexGrid::AlignGeneral);
    EXPECT_EQ(call<int>(&grid, "ColAlignmentHeader", 0, 0), FlexGrid::AlignGeneral);

    // Values 0 to 8 step through left, centre and right, each as top, middle and bottom; 9 shows
    // as left and vertically centred, like 1.
    const AlignmentCase cases[] = {
        {0, Qt::AlignLeft | Qt::AlignTop},        {1, Qt::AlignLeft | Qt::AlignVCenter},
        {2, Qt::AlignLeft | Qt::AlignBottom},     {3, Qt::AlignHCenter | Qt::AlignTop},
        {4, Qt::AlignHCenter | Qt::AlignVCenter}, {5, Qt::AlignHCenter | Qt::AlignBottom},
        {6, Qt::AlignRight | Qt::AlignTop},       {7, Qt::AlignRight | Qt::AlignVCenter},
        {8, Qt::AlignRight | Qt::AlignBottom},    {9, Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const AlignmentCase &c : cases) {
        ASSERT_TRUE(call<bool>(&grid, "setColAlignment", 0, c.value));
        EXPECT_EQ(call<int>(&grid, "ColAlignment", 0), c.value);
        EXPECT_EQ(Qt::Alignment(item(1, 0)->textAlignment()), c.shown) << c.value;
        // The header row follows its own alignment, not the column's.
        EXPECT_EQ(Qt::Alignment(item(0, 0)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Column 0, header band 0, alignment value 4: centred both ways.
    ASSERT_TRUE(call<bool>(&grid, "setColAlignmentHeader", 0, 0, 4));
    EXPECT_EQ(call<int>(&grid, "ColAlignmentHeader", 0, 0), 4);
    EXPECT_EQ(Qt::Alignment(item(0, 0)->textAlignment()), Qt::AlignHCenter | Qt::AlignVCenter);

    // General alignment puts numbers to the right.
    ASSERT_TRUE(call<bool>(&grid, "setColAlignment", 0, int(FlexGrid::AlignGeneral)));
    fill({{"头"}, {"12.50"}});
    // Under general alignment the numeric text "12.50" is drawn right-aligned and vertically
    // centred.
    EXPECT_EQ(Qt::Alignment(item(1, 0)->textAlignment()), Qt::AlignRight | Qt::AlignVCenter);

    // Value 10 and header band 1 are refused, and the column keeps general alignment.
    EXPECT_FALSE(call<bool>(&grid, "setColAlignment", 0, 10));
    EXPECT_FALSE(call<bool>(&grid, "setColAlignmentHeader", 1, 0, 3)); // only band 0
    EXPECT_EQ(call<int>(&grid, "ColAlignment", 0), FlexGrid::AlignGeneral);
}

TEST_F(FlexGridTest, CurrentCellCarriesTheForeColor)
{
    shape(3, 2, 1);
    EXPECT_EQ(get(&grid, "CellForeColor").toInt(), 0);

    grid.setProperty("row", 2);
    grid.setProperty("col", 1);
    // The low byte is red in 0x00BBGGRR, so 0x0000FF shows as pure red.
    grid.setProperty("CellForeColor", 0x0000FF); // red in 0x00BBGGRR
    EXPECT_EQ(item(2, 1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(get(&grid, "CellForeColor").toInt(), 0x0000FF);

    grid.setProperty("row", 1);
    // CellForeColor follows the current cell; (1, 1) was never coloured, so it reads 0.
    EXPECT_EQ(get(&grid, "CellForeColor").toInt(), 0);
    // Row 3 is past the last row of three (0-based), so the move is refused and the current cell
    // stays at (1, 1).
    grid.setProperty("row", 3); // outside: the current cell stays
    EXPECT_EQ(get(&grid, "row").toInt(), 1);
    EXPECT_EQ(get(&grid, "col").toInt(), 1);
}

struct Span {
    int row, col, rowSpan, colSpan;
    bool operator==(const Span &) const = default;
};

// Lets gtest print a Span readably when a comparison of span lists fails.
void PrintTo(const Span &s, std::ostream *out)
{
    *out << "(" << s.row << "," << s.col << " " << s.rowSpan << "x" << s.colSpan << ")";
}

struct MergeCase {
    const char *name;
    int mode;
    std::vector<int> mergeCols;
    std::vector<int> mergeRows;
    std::vector<Span> spans;
};

// The spans of the table, each once, by its top-left cell.
std::vector<Span> spansOf(const QTableView *table)
{
    std::vector<Span> spans;
    const int rows = table->model()->rowCount();
    const int cols = table->model()->columnCount();
    // Marks cells inside a span already listed, so a span is reported once, at its top-left cell;
    // plain 1 by 1 cells are skipped.
    std::vector<std::vector<bool>> covered(rows, std::vector<bool>(cols, false));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const Span span{r, c, table->rowSpan(r, c), table->columnSpan(r, c)};
            if (covered[r][c] || (span.rowSpan == 1 && span.colSpan == 1))
                continue;
            spans.push_back(span);
            for (int i = r; i < r + span.rowSpan; ++i)
                for (int j = c; j < c + span.colSpan; ++j)
                    covered[i][j] = true;
        }
    }
    return spans;
}

TEST_F(FlexGridTest, EqualNeighboursMergeInMergeRowsAndColumns)
{
    // Against the grid below: column 0 joins the two "A" rows as (1,0,2,1), and column 1 joins
    // rows 1 to 3 of "P" but not the header "P". Row 0 joins "P P", and row 2 joins "1 1". When
    // column 2 and row 2 compete, the sideways join wins. Restricted columns cut column 1 to the
    // rows where column 0 joined. Restricted row 1 cannot join "1 1" because the cells above it,
    // "P X", are not joined.
    const MergeCase cases[] = {
        {"never merges without a mode", FlexGrid::MergeNever, {0, 1, 2}, {0}, {}},
        {"columns join downwards, never into the header", FlexGrid::MergeFree, {0, 1}, {},
         {{1, 0, 2, 1}, {1, 1, 3, 1}}},
        {"rows join sideways", FlexGrid::MergeFree, {}, {0, 2}, {{0, 1, 1, 2}, {2, 2, 1, 2}}},
        {"a sideways join wins over a downward one", FlexGrid::MergeFree, {2}, {2}, {{2, 2, 1, 2}}},
        {"restricted columns join only under a joined left neighbour",
         FlexGrid::MergeRestrictColumns, {0, 1}, {}, {{1, 0, 2, 1}, {1, 1, 2, 1}}},
        {"restricted columns need a merge column on the left", FlexGrid::MergeRestrictColumns,
         {1, 2}, {}, {}},
        {"restricted rows join only under a joined upper neighbour", FlexGrid::MergeRestrictRows,
         {}, {0, 1}, {{0, 1, 1, 2}}},
    };
    // One header row over three data rows:
    //   H  P  P  X
    //   A  P  1  1
    //   A  P  1  1
    //   B  P  2  2
    shape(4, 4, 1);
    fill({{"H", "P", "P", "X"}, {"A", "P", "1", "1"}, {"A", "P", "1", "1"}, {"B", "P", "2", "2"}});

    for (const MergeCase &c : cases) {
        for (int i = 0; i < 4; ++i) {
            // Every flag is cleared first so each case starts from none; the mergeCol checks below
            // show the flags are kept as set even under MergeNever.
            call<bool>(&grid, "setMergeCol", i, false);
            call<bool>(&grid, "setMergeRow", i, false);
        }
        for (int i : c.mergeCols)
            call<bool>(&grid, "setMergeCol", i, true);
        for (int i : c.mergeRows)
            call<bool>(&grid, "setMergeRow", i, true);
        grid.setProperty("MergeCells", c.mode);
        // The spans are applied only once queued events run, so they are read after processEvents.
        QCoreApplication::processEvents();

        EXPECT_EQ(spansOf(grid.table()), c.spans) << c.name;
        for (int i = 0; i < 4; ++i) {
            const bool expected = std::find(c.mergeCols.begin(), c.mergeCols.end(), i) != c.mergeCols.end();
            EXPECT_EQ(call<bool>(&grid, "mergeCol", i), expected) << c.name << " column " << i;
        }
    }

    // Changing a text undoes the join it broke.
    grid.setProperty("MergeCells", FlexGrid::MergeFree);
    for (int i = 0; i < 4; ++i)
        call<bool>(&grid, "setMergeRow", i, false);
    call<bool>(&grid, "setMergeCol", 0, true);
    // Changing (2, 0) to "C" breaks the "A" pair in column 0, so that span goes and no span
    // remains.
    call<bool>(&grid, "setTextMatrix", 2, 0, QString("C"));
    QCoreApplication::processEvents();
    EXPECT_EQ(spansOf(grid.table()), std::vector<Span>{});
}

} // namespace

namespace {

// The model a reader may take the cells from mirrors TextMatrix, and views hear of a burst of
// changes once, as one range covering every changed cell.
TEST_F(FlexGridTest, ModelMirrorsTheCellsAndAnnouncesChangesOnce)
{
    shape(4, 3, 1);
    // The model is reached through the grid's "model" property, as a reader would take it.
    QAbstractItemModel *model = get(&grid, "model").value<QAbstractItemModel *>();
    ASSERT_NE(model, nullptr);
    QCoreApplication::processEvents();

    std::vector<std::pair<QModelIndex, QModelIndex>> changes;
    QObject::connect(model, &QAbstractItemModel::dataChanged,
                     [&changes](const QModelIndex &from, const QModelIndex &to) { changes.emplace_back(from, to); });
    fill({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    // The nine writes emit nothing at once; after processEvents one dataChanged arrives covering
    // (0, 0) to (2, 2), the corners of every changed cell.
    EXPECT_TRUE(changes.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, model->index(0, 0));
    EXPECT_EQ(changes[0].second, model->index(2, 2));

    shape(3, 2, 1); // shrink, then grow back: kept cells keep their texts, new ones are empty
    // The shrink to 3 by 2 drops column 2, so after growing back (2, 1) still holds "h" while (2,
    // 2) is empty.
    shape(5, 4, 1);
    ASSERT_EQ(model->rowCount(), 5);
    ASSERT_EQ(model->columnCount(), 4);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(model->index(r, c).data().toString(), call<QString>(&grid, "TextMatrix", r, c)) << r << "," << c;
    EXPECT_EQ(model->index(2, 1).data().toString(), "h");
    EXPECT_EQ(model->index(2, 2).data().toString(), "");
}

TEST_F(FlexGridTest, HeaderRowsTakeTheButtonColourOfThePalette)
{
    shape(3, 2, 1);
    QPalette palette = grid.palette();
    // Only the fixed header row takes the palette's Button colour; the data row below keeps no
    // brush.
    palette.setColor(QPalette::Button, QColor(10, 20, 30));
    grid.setPalette(palette);
    EXPECT_EQ(item(0, 1)->background().color(), QColor(10, 20, 30));
    EXPECT_EQ(item(1, 1)->background().style(), Qt::NoBrush);
}

} // namespace
