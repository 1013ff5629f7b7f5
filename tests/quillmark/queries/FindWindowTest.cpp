/*
 * Drives the invoice find window through its widgets, as a user would. Each test opens the window
 * through the registry, ticks the criterion check boxes, fills inputs and presses buttons by
 * object name. It then reads the results back from the FlexGrid cells, column widths, alignments,
 * the three total boxes and the messages the fixture records. The helpers look each widget up by
 * object name and record a failure when one is missing, so every name here must match the form's.
 * The sample rows cover three days, every state, three rates, a row without payer, amount and tax,
 * and a verification record that no query lists.
 */
#include "quillmark/queries/frmFind.h"

#include "tests/quillmark/queries/QueryFixture.h"

#include "platform/widgets/FlexGrid.h"
#include "quillmark/common/WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace {

using query_testing::InvoiceRow;
using quillmark::frmFind;
using services::MessageIcon;

// The message expected whenever a query finds no rows. The criteria test requires exactly this one
// message, and no other, for every case whose expected list is empty.
const QString kNotFound = QStringLiteral("指定条件的发票信息没有找到！");

class FindWindow : public query_testing::QueryFixture
{
protected:
    // Waits until the window is active, because behaviour driven by focus needs an active window,
    // such as the number boxes padding when they are left. A failed wait is recorded, but the
    // window is still returned.
    frmFind* open()
    {
        frmFind* window = quillmark::openWindow<frmFind>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    // Returns null after recording a failure that names the missing widget, so a renamed widget is
    // reported by its name.
    template <class T>
    static T* child(QWidget* window, const QString& name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static FlexGrid* grid(QWidget* w) { return child<FlexGrid>(w, QStringLiteral("MSFlexGrid1")); }
    // The four criterion boxes are numbered 0 to 3, paired by the switching test with the date
    // pickers, the rate combo, the number boxes and the state combo.
    static QCheckBox* chk(QWidget* w, int i) { return child<QCheckBox>(w, QStringLiteral("chkItem_%1").arg(i)); }
    static QLineEdit* box(QWidget* w, const char* name) { return child<QLineEdit>(w, QString::fromLatin1(name)); }
    static QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, QString::fromLatin1(name)); }
    static void press(QWidget* w, const char* name) { button(w, name)->click(); }

    // Starts at row 1 to leave out the caption row. An empty grid gives an empty list, which is
    // what the criteria cases expect for nothing found.
    static QStringList column(QWidget* w, int col)
    {
        QStringList cells;
        for (int row = 1; row < grid(w)->rows(); ++row)
            cells << grid(w)->TextMatrix(row, col);
        return cells;
    }
    // Widths of all ten grid columns. The layout changes between the empty grid and a filled one,
    // so both are compared.
    static std::vector<int> widths(QWidget* w)
    {
        std::vector<int> all;
        for (int col = 0; col < 10; ++col)
            all.push_back(grid(w)->colWidth(col));
        return all;
    }
    // Count, amount sum and tax sum, in this order, as the totals tests compare them.
    static QStringList totals(QWidget* w)
    {
        return {box(w, "Txtzzs")->text(), box(w, "Txtyye")->text(), box(w, "Txtse")->text()};
    }

    // Invoices on three days, in every state, one without payer, amount and tax, one verification
    // record (no issue date).
    void addSample()
    {
        addInvoice({"2026-12-02T09:00:00", "144001", "00000002", "正常", "甲公司", 100.0, "张三", 13.0, "13%", "P1"});
        // 12.345 shows as 12.35 in the grid, while the totals take each value to four decimals
        // before adding.
        addInvoice({"2026-12-01T08:00:00", "144001", "00000009", "正常", "乙公司", 12.345, "张三", 1.6049, "13%", "P1"});
        // Same issue time as the previous row, yet listed before it, so rows are ordered by time
        // and then by number.
        addInvoice({"2026-12-01T08:00:00", "144001", "00000003", "废票", "丙公司", 50.0, "李四", 8.5, "17%", "P1"});
        // Null payer, amount and tax show as empty cells and add nothing to the sums. The last
        // second of the day still falls inside a one-day range.
        addInvoice({"2026-12-02T23:59:59", "044002", "00000005", "退票", QVariant(), QVariant(), "李四", QVariant(), "0", "P2"});
        // Midnight of the next day falls outside a range that ends on the day before.
        addInvoice({"2026-12-03T00:00:00", "144001", "00000007", "正常", "丁公司", 0.5, "王五", 0.0, "13%", "P1"});
        // A verification record with no issue date. It is never listed and never counted, so the
        // count stays 5 although the table holds six rows.
        db().execute(QStringLiteral("INSERT INTO Invoice (FPZL, FPDM, FPQH, FPZH, KPJE, SE) VALUES ('普通', '144001', "
                                    "'00000004', '00000004', 9, 1)"));
    }
};

TEST_F(FindWindow, LoadsWithEveryCriterionOffAndSwitchesTheInputsOfEach)
{
    frmFind* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("发票明细查询"));
    EXPECT_FALSE(child<QProgressBar>(w, QStringLiteral("ProgressBar1"))->isVisible());
    EXPECT_FALSE(button(w, "CmdPrint")->isVisible());
    EXPECT_FALSE(button(w, "CmdSaveToExcel")->isEnabled());
    EXPECT_FALSE(button(w, "CmdSaveToFD")->isEnabled());
    QStringList items;
    for (const char* name : {"Combo3", "Combo4"}) {
        auto* combo = child<QComboBox>(w, QString::fromLatin1(name));
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_FALSE(combo->isEditable());
    }
    EXPECT_EQ(items, (QStringList{"0", "13%", "17%", "正常", "废票", "退票"}));
    EXPECT_EQ(child<QDateTimeEdit>(w, QStringLiteral("DTPicker1"))->date(), QDate(2026, 12, 17));
    EXPECT_EQ(grid(w)->rows(), 1);
    EXPECT_EQ(grid(w)->TextMatrix(0, 4), QStringLiteral("客户名称"));
    // Before any query the amount and tax columns are 1200 and 1000 wide. A query narrows them to
    // 1100 and 900, and clearing restores these widths.
    EXPECT_EQ(widths(w), (std::vector<int>{600, 900, 1200, 900, 2500, 900, 1200, 1000, 1000, 600}));

    // Each check box paired with the inputs it switches. Clicking twice per box checks that
    // ticking enables them and that unticking disables them again.
    const std::vector<std::pair<int, QStringList>> inputs{
        {0, {"DTPicker1", "DTPicker2", "Label2"}}, {1, {"Combo3"}}, {2, {"Text1", "Text2", "Label1"}}, {3, {"Combo4"}}};
    for (const auto& [index, names] : inputs) {
        for (bool ticked : {true, false}) {
            chk(w, index)->click();
            for (const QString& name : names)
                EXPECT_EQ(child<QWidget>(w, name)->isEnabled(), ticked) << name.toStdString();
        }
    }
}

TEST_F(FindWindow, NumberBoxesTakeDigitsOnlyAndFillToEightWhenLeft)
{
    frmFind* w = open();
    chk(w, 2)->click();
    QLineEdit* first = box(w, "Text1");
    first->setFocus();
    // Letters and the point are dropped as they are typed, so only the digits reach the box.
    QTest::keyClicks(first, QStringLiteral("1a2.b"));
    EXPECT_EQ(first->text(), QStringLiteral("12"));
    QTest::keyClicks(first, QStringLiteral("3456789"));
    EXPECT_EQ(first->text(), QStringLiteral("12345678")); // a ninth digit does not fit
    first->clear();
    QTest::keyClicks(first, QStringLiteral("12"));
    // Leaving the box pads the short number with leading zeros to eight digits.
    box(w, "Text2")->setFocus();
    EXPECT_EQ(first->text(), QStringLiteral("00000012"));
    first->setFocus();
    EXPECT_EQ(box(w, "Text2")->text(), QString()); // an empty box stays empty
}

// One case of the criteria table: how to set the window up, the numbers the grid must list, and
// the number boxes' contents to check afterwards.
struct CriteriaCase
{
    const char* name;
    std::function<void(QWidget*)> set;
    QStringList numbers; // listed, in order; empty: nothing found
    QStringList afterBoxes; // Text1, Text2 afterwards when checked
};

TEST_F(FindWindow, CriteriaSelectTheRowsInDateAndNumberOrder)
{
    addSample();
    // Builds a setter that ticks the date criterion and sets both pickers. The reversed case shows
    // that the window puts the two dates in order itself.
    const auto dates = [](QDate a, QDate b) {
        return [a, b](QWidget* w) {
            chk(w, 0)->click();
            child<QDateTimeEdit>(w, QStringLiteral("DTPicker1"))->setDate(a);
            child<QDateTimeEdit>(w, QStringLiteral("DTPicker2"))->setDate(b);
        };
    };
    // Builds a setter that ticks the number range and fills both boxes with setText, using numbers
    // that already have eight digits.
    const auto numbers = [](const QString& a, const QString& b) {
        return [a, b](QWidget* w) {
            chk(w, 2)->click();
            box(w, "Text1")->setText(a);
            box(w, "Text2")->setText(b);
        };
    };
    // When one number box is empty it takes the other's value, so the query looks for that one
    // number. Boxes given in the wrong order are kept as they are and find nothing. Rate index 2
    // and state index 1 each match only 00000003.
    const CriteriaCase cases[] = {
        {"none", [](QWidget*) {}, {"00000003", "00000009", "00000002", "00000005", "00000007"}, {}},
        {"dates in order", dates({2026, 12, 1}, {2026, 12, 2}), {"00000003", "00000009", "00000002", "00000005"}, {}},
        {"dates reversed", dates({2026, 12, 2}, {2026, 12, 1}), {"00000003", "00000009", "00000002", "00000005"}, {}},
        {"one whole day", dates({2026, 12, 2}, {2026, 12, 2}), {"00000002", "00000005"}, {}},
        {"only the last number", numbers(QString(), "00000005"), {"00000005"}, {"00000005", "00000005"}},
        {"only the first number", numbers("00000007", QString()), {"00000007"}, {"00000007", "00000007"}},
        {"numbers never exchanged", numbers("00000009", "00000003"), {}, {"00000009", "00000003"}},
        {"rate",
         [](QWidget* w) {
             chk(w, 1)->click();
             child<QComboBox>(w, QStringLiteral("Combo3"))->setCurrentIndex(2);
         },
         {"00000003"}, {}},
        {"state",
         [](QWidget* w) {
             chk(w, 3)->click();
             child<QComboBox>(w, QStringLiteral("Combo4"))->setCurrentIndex(1);
         },
         {"00000003"}, {}},
        {"all four",
         [&](QWidget* w) {
             // Dates up to the third day admit 00000007 at its midnight. Numbers 1 to 8 drop
             // 00000009, rate index 1 drops 00000003 and 00000005, and the state stays at index 0,
             // which keeps the remaining two.
             dates({2026, 12, 1}, {2026, 12, 3})(w);
             numbers("00000001", "00000008")(w);
             chk(w, 1)->click();
             child<QComboBox>(w, QStringLiteral("Combo3"))->setCurrentIndex(1);
             chk(w, 3)->click();
         },
         {"00000002", "00000007"}, {}},
    };
    // Each case gets a fresh window, and the previous one is closed and destroyed, so no criterion
    // carries over from the case before.
    for (const CriteriaCase& c : cases) {
        SCOPED_TRACE(c.name);
        frmFind* w = open();
        c.set(w);
        // Drops any messages recorded so far, so only the query's own message is compared.
        messages.clear();
        press(w, "CmdFind");
        EXPECT_EQ(column(w, 3), c.numbers);
        EXPECT_EQ(messages.texts(), c.numbers.isEmpty() ? QStringList{kNotFound} : QStringList{});
        if (!c.afterBoxes.isEmpty()) {
            EXPECT_EQ((QStringList{box(w, "Text1")->text(), box(w, "Text2")->text()}), c.afterBoxes);
        }
        // Export to a spreadsheet is enabled only when the query found rows.
        EXPECT_EQ(button(w, "CmdSaveToExcel")->isEnabled(), !c.numbers.isEmpty());
        w->close();
        shell_testing::destroyOpenWindows();
    }
}

TEST_F(FindWindow, AQueryFillsCellsWidthsAndFixedPointTotalsOverEveryState)
{
    addSample();
    frmFind* w = open();
    press(w, "CmdFind");
    // The first column is a running row number, and amounts and taxes show with two decimals.
    const QStringList first{"1", "2026/12/01", "144001", "00000003", "丙公司", "废票", "50.00", "李四", "8.50", "17%"};
    // The row with null payer, amount and tax: those cells are empty, not zero.
    const QStringList nulls{"4", "2026/12/02", "044002", "00000005", "", "退票", "", "李四", "", "0"};
    QStringList row1, row4;
    for (int col = 0; col < 10; ++col) {
        row1 << grid(w)->TextMatrix(1, col);
        row4 << grid(w)->TextMatrix(4, col);
    }
    EXPECT_EQ(row1, first);
    EXPECT_EQ(row4, nulls);
    EXPECT_EQ(column(w, 6), (QStringList{"50.00", "12.35", "100.00", "", "0.50"}));
    // 50 + 12.345 + 100 + 0.5 and 8.5 + 1.6049 + 13 + 0, each value to four decimals.
    EXPECT_EQ(totals(w), (QStringList{"5", "162.85", "23.10"}));
    // After a query the amount and tax columns, 6 and 8, are narrower than in the empty layout.
    EXPECT_EQ(widths(w), (std::vector<int>{600, 900, 1200, 900, 2500, 900, 1100, 1000, 900, 600}));
    EXPECT_EQ(grid(w)->ColAlignment(4), FlexGrid::AlignCenterCenter);
    EXPECT_EQ(grid(w)->ColAlignment(6), FlexGrid::AlignRightTop);
    EXPECT_EQ(grid(w)->ColAlignment(8), FlexGrid::AlignRightTop);
    EXPECT_EQ(grid(w)->ColAlignment(5), FlexGrid::AlignGeneral);
    EXPECT_TRUE(messages.texts().isEmpty());

    // Clearing empties the grid and the totals, restores the empty layout's widths, unticks every
    // criterion and turns the spreadsheet export off.
    press(w, "Cmdqk");
    EXPECT_EQ(grid(w)->rows(), 1);
    EXPECT_EQ(totals(w), (QStringList{"", "", ""}));
    EXPECT_EQ(widths(w), (std::vector<int>{600, 900, 1200, 900, 2500, 900, 1200, 1000, 1000, 600}));
    EXPECT_EQ(grid(w)->ColAlignment(6), FlexGrid::AlignRightTop); // kept from the query
    EXPECT_FALSE(button(w, "CmdSaveToExcel")->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(chk(w, i)->isChecked());
    EXPECT_FALSE(box(w, "Text1")->isEnabled());
}

TEST_F(FindWindow, TotalsBeyondTheRangeAreRefusedWithAMessageAndTheRowsStillShow)
{
    // Each amount fits on its own, but the two together pass the range the totals can hold. The
    // sums are refused while the count is still shown.
    addInvoice({"2026-12-01T08:00:00", "144001", "00000001", "正常", "甲公司", 8e14, "张三", 1.0, "13%", "P1"});
    addInvoice({"2026-12-01T09:00:00", "144001", "00000002", "正常", "乙公司", 8e14, "张三", 1.0, "13%", "P1"});
    frmFind* w = open();
    press(w, "CmdFind");
    EXPECT_EQ(column(w, 6), (QStringList{"800000000000000.00", "800000000000000.00"}));
    EXPECT_EQ(totals(w), (QStringList{"2", "", ""}));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("发票金额或税额的合计超出可计算的范围，不能显示合计！"));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(button(w, "CmdSaveToFD")->isEnabled()); // the branch file carries no total
}

TEST_F(FindWindow, RefusalsKeepWhatThePreviousResultLeft)
{
    addSample();
    frmFind* w = open();
    press(w, "CmdFind");
    // The totals of a successful query, kept to check that the later refusals leave them
    // unchanged.
    const QStringList before = totals(w);

    // Number range ticked but empty: the grid is reset, the result stays for the exports.
    chk(w, 2)->click();
    // The range is ticked with both boxes empty, so the query is refused and focus moves to the
    // first box.
    press(w, "CmdFind");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("请输入发票号码！"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Information);
    EXPECT_TRUE(box(w, "Text1")->hasFocus());
    EXPECT_EQ(grid(w)->rows(), 1);
    EXPECT_EQ(totals(w), before);
    EXPECT_TRUE(button(w, "CmdSaveToFD")->isEnabled());

    // Nothing found: totals stay, exports off.
    box(w, "Text1")->setText(QStringLiteral("99999999"));
    messages.clear();
    press(w, "CmdFind");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, kNotFound);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("查询"));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(totals(w), before);
    // Nothing found turns the branch-file export off, even though the earlier totals are still
    // displayed.
    EXPECT_FALSE(button(w, "CmdSaveToFD")->isEnabled());

    // A query the database refuses is a read failure, not "not found".
    chk(w, 2)->click();
    // The number criterion was just unticked, so this query is not refused before it runs.
    // Renaming the table makes the database reject it, which gives the read-failure error instead
    // of the not-found warning.
    db().execute(QStringLiteral("ALTER TABLE Invoice RENAME TO InvoiceGone"));
    messages.clear();
    press(w, "CmdFind");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("读取数据库失败！"));
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(grid(w)->rows(), 1);
    EXPECT_FALSE(button(w, "CmdSaveToExcel")->isEnabled());
}

TEST_F(FindWindow, TheGridReadsOnePageAtATimeAsItIsScrolled)
{
    // More rows than one page, so the grid must read further pages as it is scrolled.
    addManyInvoices(450);
    frmFind* w = open();
    press(w, "CmdFind");
    // The totals cover all 450 rows at once, although the grid holds only the first page. 450 rows
    // give an amount sum of 4725.00.
    EXPECT_EQ(box(w, "Txtzzs")->text(), QStringLiteral("450"));
    EXPECT_EQ(box(w, "Txtyye")->text(), QStringLiteral("4725.00"));
    // The caption row plus one page.
    EXPECT_EQ(grid(w)->rows(), 1 + frmFind::kPageRows);
    QScrollBar* bar = grid(w)->table()->verticalScrollBar();
    const auto scrollToEnd = [bar] {
        QCoreApplication::processEvents(); // the table lays out its new rows
        bar->setValue(bar->maximum());
    };
    scrollToEnd();
    // Reaching the bottom reads exactly one more page.
    EXPECT_EQ(grid(w)->rows(), 1 + 2 * frmFind::kPageRows);
    scrollToEnd();
    scrollToEnd();
    EXPECT_EQ(grid(w)->rows(), 451);
    // The running number and the invoice number of the last row both match 450, so no row was
    // skipped or repeated where pages join.
    EXPECT_EQ(grid(w)->TextMatrix(450, 0), QStringLiteral("450"));
    EXPECT_EQ(grid(w)->TextMatrix(450, 3), QStringLiteral("00000450"));
    EXPECT_EQ(grid(w)->TextMatrix(201, 3), QStringLiteral("00000201"));
}

} // namespace
