/*
 * Tests ListViewAdapter, which presents a QTreeWidget through objects reached by property, method
 * and child names with the byname helpers. Its ColumnHeaders and ListItems children each have a
 * Count property and an Item method that counts from 1. The adapter itself has a Font property.
 * The fixture builds a four-column tree with one hidden column, two set alignments and one
 * coloured item. The tests check header texts, widths and alignment codes, item texts, sub-items
 * and colours, that changes to the tree are seen without any refresh, that Font reports points,
 * and that the adapter is deleted with its tree.
 */
#include "platform/widgets/ListViewAdapter.h"

#include "tests/platform/widgets/ByName.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using byname::call;
using byname::child;
using byname::get;

namespace {

class ListViewAdapterTest : public ::testing::Test
{
protected:
    // Four columns in report view; the third is hidden, the fourth centred, the second right-aligned.
    ListViewAdapterTest()
    {
        tree.setHeaderLabels({"代码", "金额", "备注", "状态"});
        // The pixel widths 100, 80 and 60 are expected as 1500, 1200 and 900, which is 15 per
        // pixel (1440 twips per inch over 96 pixels per inch).
        tree.header()->resizeSection(0, 100);
        tree.header()->resizeSection(1, 80);
        tree.header()->resizeSection(3, 60);
        // The hidden column is reported with width 0 but still gives its header text and its
        // items' sub-item texts.
        tree.setColumnHidden(2, true);
        // The alignment codes expected are 0 for the default left, 1 for right and 2 for centre.
        tree.headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        tree.headerItem()->setTextAlignment(3, Qt::AlignHCenter);
        addItem({"A01", "10.00", "甲", "正常"});
        // Only column 0 of the second item gets a colour, so the first item's ForeColor stays 0.
        addItem({"A02", "20.00", "乙", "作废"})->setForeground(0, QColor(0, 0, 255));
    }

    QTreeWidgetItem *addItem(const QStringList &texts)
    {
        auto *item = new QTreeWidgetItem(texts);
        tree.addTopLevelItem(item);
        return item;
    }

    // Item takes a 1-based index and gives nullptr outside 1..Count.
    QObject *header(int index) { return call<QObject *>(headers(), "Item", index); }
    QObject *item(int index) { return call<QObject *>(items(), "Item", index); }
    QObject *headers() { return child(adapter, "ColumnHeaders"); }
    QObject *items() { return child(adapter, "ListItems"); }

    QTreeWidget tree;
    // Created with tree as its parent. tree is declared first, so it exists when this initialiser
    // runs, and its destruction deletes the adapter.
    ListViewAdapter *adapter = new ListViewAdapter(&tree);
};

TEST_F(ListViewAdapterTest, ColumnHeadersGiveTextsTwipWidthsAndAlignments)
{
    ASSERT_EQ(get(headers(), "Count").toInt(), 4);
    struct Expected {
        const char *text;
        int width;
        int alignment;
    };
    // The hidden third column reads width 0. Example for the second column: 80 pixels × 15 = 1200.
    const Expected expected[] = {{"代码", 1500, 0}, {"金额", 1200, 1}, {"备注", 0, 0}, {"状态", 900, 2}};
    for (int i = 0; i < 4; ++i) {
        QObject *h = header(i + 1);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(get(h, "text").toString(), expected[i].text);
        EXPECT_EQ(get(h, "width").toInt(), expected[i].width) << i;
        EXPECT_EQ(get(h, "Alignment").toInt(), expected[i].alignment) << i;
    }
    EXPECT_EQ(header(0), nullptr);
    EXPECT_EQ(header(5), nullptr);
    // Equal pointers from two calls show that Item keeps one object per index rather than making a
    // new one each time.
    EXPECT_EQ(header(2), header(2)); // one object per element
}

TEST_F(ListViewAdapterTest, ListItemsGiveTextsSubItemsAndColours)
{
    ASSERT_EQ(get(items(), "Count").toInt(), 2);
    QObject *first = item(1);
    QObject *second = item(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(get(first, "text").toString(), "A01");
    EXPECT_EQ(call<QString>(first, "SubItems", 1), "10.00");
    EXPECT_EQ(call<QString>(first, "SubItems", 2), "甲"); // a hidden column keeps its texts
    EXPECT_EQ(call<QString>(second, "SubItems", 3), "作废");
    // A sub-item index past the last column reads as an empty text rather than failing.
    EXPECT_EQ(call<QString>(second, "SubItems", 4), "");
    EXPECT_EQ(get(first, "ForeColor").toInt(), 0);
    EXPECT_EQ(get(second, "ForeColor").toInt(), 0xFF0000); // blue in 0x00BBGGRR
    EXPECT_EQ(item(3), nullptr);

    // The adapter reads the tree live.
    addItem({"A03"});
    // No call tells the adapter about the new item, yet Count and Item(3) see it at once.
    EXPECT_EQ(get(items(), "Count").toInt(), 3);
    EXPECT_EQ(get(item(3), "text").toString(), "A03");
    // clear deletes the items, but the element object first, obtained earlier, stays valid.
    tree.clear();
    EXPECT_EQ(get(items(), "Count").toInt(), 0);
    EXPECT_EQ(item(1), nullptr);
    EXPECT_EQ(get(first, "text").toString(), ""); // an element whose item went away reads empty
}

TEST_F(ListViewAdapterTest, FontSizeIsInPointsEvenWhenSetInPixels)
{
    QFont font = tree.font();
    font.setPointSize(9);
    tree.setFont(font);
    EXPECT_DOUBLE_EQ(get(adapter, "Font").value<QFont>().pointSizeF(), 9.0);

    // 16 pixels at 96 per inch is 16 × 72 / 96 = 12 points, so Font converts a pixel size to
    // points.
    font.setPixelSize(16);
    tree.setFont(font);
    EXPECT_DOUBLE_EQ(get(adapter, "Font").value<QFont>().pointSizeF(), 12.0);
}

TEST(ListViewAdapterLifetime, GoesWithItsTreeByDefault)
{
    auto *tree = new QTreeWidget;
    // QPointer turns null when its object is deleted, showing the adapter went with its parent
    // tree.
    QPointer<ListViewAdapter> adapter = new ListViewAdapter(tree);
    delete tree;
    EXPECT_TRUE(adapter.isNull());
}

} // namespace
