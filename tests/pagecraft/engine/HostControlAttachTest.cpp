// Attaching the platform's own host controls: a FlexGrid and a QTreeWidget behind its list-view
// adapter, exactly as a host program hands them over.
#include "tests/pagecraft/engine/ForwardingGrid.h"

#include "pagecraft/PaperDefaults.h"
#include "pagecraft/Report.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListViewAdapter.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace pagecraft;

namespace {

// A grid of `cols` columns, one header row and `dataRows` rows of "rRcC".
std::unique_ptr<FlexGrid> flexGrid(int cols, int fixedRows, int dataRows)
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setCols(cols);
    grid->setRows(fixedRows + dataRows);
    grid->setFixedRows(fixedRows);
    // Grid rows count from 0 and include the fixed rows. With one fixed row, "r0c4" is a header
    // text and "r3c2" sits in the third data row.
    for (int r = 0; r < fixedRows + dataRows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid->setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
    return grid;
}

} // namespace

TEST(AttachHostFlexGrid, HiddenNarrowAndDefaultWidths)
{
    auto grid = flexGrid(5, 1, 3);
    // Grid column 1 is hidden (0) and column 3 is narrow (150). Both are left out, so the report
    // has three columns and its column 3 is grid column 4.
    const int widths[] = {1500, 0, 1500, 150, FlexGrid::kDefaultSize};
    for (int c = 0; c < 5; ++c)
        ASSERT_TRUE(grid->setColWidth(c, widths[c]));
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(grid.get()));
    // The default width is written back to the grid as 1005.
    EXPECT_EQ(grid->colWidth(4), 1005);
    ASSERT_EQ(report.Content()->Cols(), 3);
    EXPECT_EQ(report.ColHeader()->GetText(3, 1)->stringX, QStringLiteral("r0c4"));
    EXPECT_EQ(report.Content()->GetText(2, 3)->stringX, QStringLiteral("r3c2"));
    // After the attach, the grid's current cell is the last column and the first data row.
    EXPECT_EQ(grid->col(), 4);
    EXPECT_EQ(grid->row(), 1);
}

TEST(AttachHostFlexGrid, AlignmentsWrittenBackAndMapped)
{
    auto grid = flexGrid(3, 2, 2);
    // Column 0 keeps its default alignment, which the attach writes back as 1 (header alignment
    // 3). Alignments 4 and 7 map to tymiddle and tyRight.
    ASSERT_TRUE(grid->setColAlignment(1, 4));
    ASSERT_TRUE(grid->setColAlignment(2, 7));
    ASSERT_TRUE(grid->setMergeCol(2, true));
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(grid.get()));
    EXPECT_EQ(grid->ColAlignment(0), 1);
    EXPECT_EQ(grid->ColAlignmentHeader(0, 0), 3);
    EXPECT_EQ(report.Content()->GetColText(1)->Align, tyLeft);
    EXPECT_EQ(report.Content()->GetColText(2)->Align, tymiddle);
    EXPECT_EQ(report.Content()->GetColText(3)->Align, tyRight);
    EXPECT_EQ(report.ColHeader()->rows(), 2);
    EXPECT_EQ(report.ColHeader()->GetText(3, 2)->Align, tymiddle);
    // Grid columns count from 0 and report columns from 1, so grid merge column 2 is report column
    // 3.
    EXPECT_TRUE(report.Content()->GetMergeCol(3));
    EXPECT_FALSE(report.Content()->GetMergeCol(1));
}

TEST(AttachHostFlexGrid, RowHeightsAndColoursInTwips)
{
    auto grid = flexGrid(2, 1, 2);
    ASSERT_TRUE(grid->setRowheight(0, 450));
    ASSERT_TRUE(grid->setRowheight(1, 600));
    // The colour is set on data row 1, column 1, so it lands on report column 2 while column 1
    // keeps 0.
    grid->setRow(1);
    grid->setCol(1);
    grid->setCellForeColor(0x0000FF);
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(grid.get()));
    // Row heights stay in twips: grid row 0 sets the header's height and grid row 1 the body's row
    // height.
    EXPECT_FLOAT_EQ(report.ColHeader()->GetText(1, 1)->rowheight, 450);
    EXPECT_FLOAT_EQ(report.Content()->GetColText(1)->rowheight, 600);
    EXPECT_EQ(report.Content()->GetColText(2)->ForeColor, 0x0000FF);
    EXPECT_EQ(report.Content()->GetColText(1)->ForeColor, 0);
}

TEST(AttachHostFlexGrid, RefusesAGridWithoutDataRows)
{
    auto grid = flexGrid(2, 1, 0);
    Report report;
    // With no data rows the attach fails and the report holds no data.
    EXPECT_FALSE(report.AttachFlexGrid(grid.get()));
    EXPECT_FALSE(report.HasData());
}

TEST(AttachHostListView, TreeColumnsAndItems)
{
    QTreeWidget tree;
    tree.setColumnCount(4);
    tree.setHeaderLabels({"名称", "隐藏", "金额", "备注"});
    // Hidden column 1 is skipped, so report column 2 is tree column 2 and its texts are each
    // item's SubItems(2).
    tree.header()->setSectionHidden(1, true);
    tree.setColumnWidth(0, 100);
    tree.setColumnWidth(2, 80);
    tree.setColumnWidth(3, 80);
    tree.headerItem()->setTextAlignment(2, Qt::AlignRight);
    tree.headerItem()->setTextAlignment(3, Qt::AlignHCenter);
    QFont font = tree.font();
    font.setPointSizeF(9);
    tree.setFont(font);
    for (int i = 1; i <= 3; ++i)
        new QTreeWidgetItem(&tree, {QStringLiteral("n%1").arg(i), "h", QStringLiteral("%1.00").arg(i), "note"});
    auto* adapter = new ListViewAdapter(&tree);

    Report report;
    ASSERT_TRUE(report.AttachListView(adapter));
    ASSERT_EQ(report.Content()->Cols(), 3);
    EXPECT_EQ(report.Content()->rows(), 3);
    EXPECT_EQ(report.ColHeader()->GetText(2, 1)->stringX, QStringLiteral("金额"));
    // 100 pixels make 1500 twips, at 15 twips a pixel.
    EXPECT_FLOAT_EQ(report.ColHeader()->GetText(1, 1)->width, 1500); // 100 pixels
    EXPECT_EQ(report.Content()->GetText(2, 3)->stringX, QStringLiteral("3.00")); // SubItems(2)
    EXPECT_EQ(report.Content()->GetColText(2)->Align, tyRight);
    EXPECT_EQ(report.Content()->GetColText(3)->Align, tymiddle);
    EXPECT_FLOAT_EQ(report.Content()->GetColText(1)->rowheight, 293.3856f);
    // Three rows of about 293 fit on one page.
    ASSERT_TRUE(report.CalPage());
    EXPECT_EQ(report.pages(), 1);
}

TEST(AttachHostListView, RefusesAListWithoutItems)
{
    QTreeWidget tree;
    tree.setHeaderLabels({"a", "b"});
    auto* adapter = new ListViewAdapter(&tree);
    Report report;
    EXPECT_FALSE(report.AttachListView(adapter));
}

namespace {

// Everything an attach copies into the report, one line per header cell, column and body cell.
QStringList reportContent(const Report& report)
{
    // Each attached value goes into one ordered line, merge flags and heights included, so two
    // reports compare with a single list equality.
    QStringList lines;
    const auto& header = *report.ColHeader();
    for (int r = 1; r <= header.rows(); ++r) {
        for (int c = 1; c <= header.Cols(); ++c) {
            const auto text = header.GetText(c, r);
            lines << QStringLiteral("header %1,%2 %3 w%4 h%5 a%6 f%7")
                         .arg(r).arg(c).arg(text->stringX).arg(text->width).arg(text->rowheight)
                         .arg(int(text->Align)).arg(text->ForeColor);
        }
    }
    const auto& body = *report.Content();
    for (int c = 1; c <= body.Cols(); ++c) {
        const auto format = body.GetColText(c);
        lines << QStringLiteral("column %1 w%2 h%3 a%4 f%5 m%6")
                     .arg(c).arg(format->width).arg(format->rowheight).arg(int(format->Align))
                     .arg(format->ForeColor).arg(body.GetMergeCol(c));
    }
    for (int r = 1; r <= body.rows(); ++r) {
        for (int c = 1; c <= body.Cols(); ++c) {
            const auto* cell = body.GetText(c, r);
            lines << QStringLiteral("cell %1,%2 %3 h%4").arg(r).arg(c).arg(cell->stringX).arg(cell->height);
        }
    }
    return lines;
}

// Two header rows over five data rows with a hidden column, set widths, alignments, heights, a
// merge column, a coloured cell and empty, Chinese and numeric texts.
std::unique_ptr<FlexGrid> variedGrid()
{
    // Grid column 1 is 0 wide, so four of the five columns reach the report.
    auto grid = flexGrid(5, 2, 5);
    grid->setTextMatrix(3, 0, QString());
    grid->setTextMatrix(4, 2, QStringLiteral("金额合计"));
    grid->setTextMatrix(5, 3, QStringLiteral("1,234.50"));
    grid->setColWidth(0, 1800);
    grid->setColWidth(1, 0);
    grid->setColWidth(3, 2400);
    grid->setColAlignment(2, 4);
    grid->setColAlignmentHeader(0, 3, 8);
    grid->setRowheight(0, 450);
    grid->setRowheight(2, 600);
    grid->setMergeCol(4, true);
    grid->setRow(2);
    grid->setCol(3);
    grid->setCellForeColor(0x0000FF);
    return grid;
}

// readsByName says whether the host's TextMatrix must be called at all.
struct HostKind
{
    const char* name;
    // The host handed to the attach, built over the grid and a spare model.
    std::function<std::unique_ptr<QObject>(FlexGrid&, QAbstractItemModel&)> make;
    bool readsByName;
};

// Reading the texts through a host's table model gives the report exactly what reading them by
// name gives; a model that does not match the grid's shape is passed over for the names.
TEST(AttachHostFlexGrid, ModelAndNamesGiveTheSameReport)
{
    const auto byName = [](FlexGrid& grid, QAbstractItemModel&) {
        return std::make_unique<fixtures::ForwardingGrid>(grid, nullptr);
    };
    const HostKind kinds[] = {
        {"grid offering its own model", [](FlexGrid& grid, QAbstractItemModel&) {
             return std::make_unique<fixtures::ForwardingGrid>(grid, grid.model());
         }, false},
        {"grid offering a model of another shape", [](FlexGrid& grid, QAbstractItemModel& spare) {
             return std::make_unique<fixtures::ForwardingGrid>(grid, &spare);
         }, true},
        {"grid offering no model", byName, true},
    };

    auto reference = variedGrid();
    QStandardItemModel unused;
    const auto referenceHost = byName(*reference, unused);
    Report expected;
    ASSERT_TRUE(expected.AttachFlexGrid(referenceHost.get()));
    const QStringList content = reportContent(expected);
    // Two header rows of 4 columns, 4 column formats and 5 data rows of 4 cells make 32 lines.
    ASSERT_EQ(content.size(), 2 * 4 + 4 + 5 * 4);

    for (const HostKind& kind : kinds) {
        auto grid = variedGrid();
        QStandardItemModel spare(3, 5);
        const auto host = kind.make(*grid, spare);
        Report report;
        ASSERT_TRUE(report.AttachFlexGrid(host.get())) << kind.name;
        EXPECT_EQ(reportContent(report), content) << kind.name;
        // Every kind's make builds a ForwardingGrid, so the cast matches the host.
        const int readByName = static_cast<fixtures::ForwardingGrid*>(host.get())->textsReadByName;
        EXPECT_EQ(readByName > 0, kind.readsByName) << kind.name;
    }

    // The FlexGrid itself, attached directly.
    auto grid = variedGrid();
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(grid.get()));
    EXPECT_EQ(reportContent(report), content);
}

// A host that is itself the table model of its cells is read through it as well.
TEST(AttachHostFlexGrid, AHostThatIsAModelGivesTheSameReport)
{
    const std::vector<QStringList> cells = {
        {"编号", "名称", "金额"}, {"1", "甲", "10.00"}, {"2", "", "1,234.50"}, {"3", "乙丙", ""}};
    fixtures::ModelGrid modelHost(cells);

    // The FlexGrid gets the same texts and the fixed widths, alignments and heights that ModelGrid
    // answers, so the two reports compare line for line.
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(4);
    for (int r = 0; r < 4; ++r) {
        grid.setRowheight(r, 300);
        for (int c = 0; c < 3; ++c)
            grid.setTextMatrix(r, c, cells[size_t(r)][c]);
    }
    for (int c = 0; c < 3; ++c) {
        grid.setColWidth(c, 1500);
        grid.setColAlignment(c, 1);
        grid.setColAlignmentHeader(0, c, 3);
    }
    fixtures::ForwardingGrid byName(grid, nullptr);

    Report expected;
    ASSERT_TRUE(expected.AttachFlexGrid(&byName));
    Report report;
    ASSERT_TRUE(report.AttachFlexGrid(&modelHost));
    EXPECT_EQ(reportContent(report), reportContent(expected));
    // No TextMatrix call means every text came through the host's own model.
    EXPECT_EQ(modelHost.textsReadByName, 0);
}

} // namespace
