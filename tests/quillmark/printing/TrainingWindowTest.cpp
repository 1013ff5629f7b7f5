// The print-training window: its load state, the item rows, the side panel, the keys, and the
// quantity, unit-price and amount checks with the totals.
#include "tests/quillmark/printing/TrainingWindowFixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace printing_testing;
using services::MessageIcon;

const QString kOverLimit = QStringLiteral("超过单张发票限额，请重新输入！");

class TrainingWindow : public TrainingWindowFixture
{
};

TEST_F(TrainingWindow, LoadsWithTheMasksTheIssuerTodayAndNoRows)
{
    openTraining();
    // Every number field shows asterisks on a practice invoice.
    EXPECT_EQ(control<QLabel>("LblprintNo")->text(), QStringLiteral("********"));
    EXPECT_EQ(control<QLabel>("LbldeviceNo")->text(), QString(12, '*'));
    EXPECT_EQ(control<QLabel>("LbltaxNo")->text(), QString(15, '*'));
    EXPECT_EQ(control<QLabel>("Lblfiscalcode")->text(), QString(20, '*'));
    EXPECT_EQ(control<QLabel>("Lblpayee")->text(), QStringLiteral("不可报销"));
    EXPECT_EQ(control<QLineEdit>("Txtissuer")->text(), QStringLiteral("张三"));
    // The issuer comes from the USER setting written in SetUp and cannot be edited.
    EXPECT_FALSE(control<QLineEdit>("Txtissuer")->isEnabled());
    EXPECT_EQ(control<QDateEdit>("DTPicker1")->date(), QDate(2026, 12, 17));
    auto* industry = control<QComboBox>("Combohy");
    // No industry is chosen at load; printing without one stops at the industry check.
    EXPECT_EQ(industry->currentIndex(), -1);
    EXPECT_EQ(industry->count(), 4);
    EXPECT_EQ(industry->itemText(3), QStringLiteral("加工业"));
    auto* list = control<QTreeWidget>("LstTax");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("经营项目备选栏"));
    // Column 3 holds the code that the search matches by prefix.
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("2345678901"));
    EXPECT_EQ(window->itemCount(), 0);
    // Item boxes are enabled with no rows, while quantity and amount stay disabled until a row is
    // added.
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(row("Txtitem", r)->isEnabled());
        EXPECT_FALSE(row("Txtnumber", r)->isEnabled());
        EXPECT_FALSE(row("Txtsubamount", r)->isEnabled());
    }
    EXPECT_EQ(row("Txtzy", 0)->maxLength(), 26);
    EXPECT_EQ(row("Txtnumber", 0)->maxLength(), 11);
    EXPECT_EQ(control<QLineEdit>("Txttotalamount")->isEnabled(), false);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window->size(), QSize(901, 448));
}

TEST_F(TrainingWindow, RowsComeFromTheListUpToFourAndMoveUpWhenOneIsDeleted)
{
    openTraining();
    // Three adds give rows of list items 0, 1, 0; row 1 carries list item 1's index and tax rate.
    addItem(0);
    addItem(1);
    addItem(0);
    EXPECT_EQ(window->itemCount(), 3);
    EXPECT_EQ(row("Txtitem", 1)->text(), QStringLiteral("测试项目2"));
    EXPECT_EQ(window->taxItem(1).IndexNo, QStringLiteral("02"));
    EXPECT_EQ(window->taxItem(1).TaxRate, QStringLiteral("0.02"));
    EXPECT_TRUE(row("Txtprice", 2)->isEnabled());
    type(row("Txtsubamount", 0), "10");
    type(row("Txtsubamount", 1), "20");
    type(row("Txtsubamount", 2), "30");
    // 10 + 20 + 30 = 60.00.
    EXPECT_EQ(control<QLineEdit>("Txttotalamount")->text(), QStringLiteral("￥60.00"));

    // Double-clicking an item box deletes its row and the rows below move up: 20 + 30 = 50.00
    // remains.
    QTest::mouseDClick(row("Txtitem", 0), Qt::LeftButton);
    EXPECT_EQ(window->itemCount(), 2);
    EXPECT_EQ(row("Txtitem", 0)->text(), QStringLiteral("测试项目2"));
    EXPECT_EQ(row("Txtsubamount", 0)->text(), QStringLiteral("20.00"));
    EXPECT_EQ(row("Txtsubamount", 1)->text(), QStringLiteral("30.00"));
    EXPECT_EQ(row("Txtitem", 2)->text(), QString());
    EXPECT_FALSE(row("Txtsubamount", 2)->isEnabled());
    EXPECT_EQ(control<QLineEdit>("Txttotalamount")->text(), QStringLiteral("￥50.00"));
    QTest::mouseDClick(row("Txtitem", 3), Qt::LeftButton); // blank: nothing happens
    EXPECT_EQ(window->itemCount(), 2);

    // Two more adds reach four rows; the fifth is refused with an error and no row is added.
    addItem(0);
    addItem(0);
    messages.clear();
    addItem(1);
    EXPECT_EQ(window->itemCount(), 4);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("您最多只能打印4条经营项目！")});
    EXPECT_EQ(lastMessage().title, QStringLiteral("错误"));
    EXPECT_EQ(lastMessage().icon, MessageIcon::Warning);
}

TEST_F(TrainingWindow, SearchAddsTheFirstItemWhoseCodesBeginWithTheText)
{
    openTraining();
    auto* search = control<QLineEdit>("TxtPlucode");
    search->setFocus();
    // Enter with no text asks for a code and keeps the focus in the search box.
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(messages.lastText(), QStringLiteral("请输入标识号"));
    EXPECT_EQ(focusName(), QStringLiteral("TxtPlucode"));

    // "2345" is a prefix of list item 1's code, so that item is added and the text stays selected
    // for the next search.
    QTest::keyClicks(search, "2345");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(row("Txtitem", 0)->text(), QStringLiteral("测试项目2"));
    EXPECT_EQ(focusName(), QStringLiteral("TxtPlucode"));
    EXPECT_EQ(search->selectedText(), QStringLiteral("2345"));

    // "0" adds list item 0 as the second row.
    search->setText("0");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(row("Txtitem", 1)->text(), QStringLiteral("测试项目1"));
    search->setText("99");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(messages.lastText(), QStringLiteral("没有找到符合记录的项目!"));
    EXPECT_EQ(window->itemCount(), 2);
}

TEST_F(TrainingWindow, KeysOfTheFields)
{
    openTraining();
    addItem(0);
    // Quantity and unit price take digits, "." and Backspace only; Enter moves on.
    auto* quantity = row("Txtnumber", 0);
    quantity->setFocus();
    // Letters and the minus sign are dropped: "1a2.-5" leaves 12.5.
    QTest::keyClicks(quantity, "1a2.-5");
    EXPECT_EQ(quantity->text(), QStringLiteral("12.5"));
    // Enter walks quantity, unit price, amount.
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("Txtprice_0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("Txtsubamount_0"));

    // Ctrl+G puts "个人" into the payer; Enter there moves to the first row.
    payer()->setFocus();
    QTest::keyClick(payer(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(payer()->toPlainText(), QStringLiteral("个人"));
    QTest::keyClick(payer(), Qt::Key_Return);
    EXPECT_EQ(focusName(), QStringLiteral("Txtitem_0"));

    // Entering an amount box drops a pasted "￥"; the right button on an item box says thanks.
    auto* amount = row("Txtsubamount", 0);
    // The text is set before focus enters, so it is entering the box that removes the sign.
    amount->setText(QStringLiteral("￥5"));
    amount->setFocus();
    EXPECT_EQ(amount->text(), QStringLiteral("5"));
    QTest::mouseClick(row("Txtitem", 0), Qt::RightButton);
    EXPECT_EQ(lastMessage().title, QStringLiteral("谢谢"));
}

TEST_F(TrainingWindow, SidePanelToggleTwiceRestoresTheLayout)
{
    openTraining();
    auto* panel = control<QTabWidget>("SSTab1");
    const QPoint print = button("CmdPrint")->pos();
    const int width = window->width();
    // Hiding the panel narrows the window by 185 and moves Print left by 186; a second click must
    // undo both exactly.
    button("cmdRightAndLeft")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(button("cmdRightAndLeft")->text(), QStringLiteral("<<"));
    EXPECT_EQ(window->width(), width - 185);
    EXPECT_EQ(button("CmdPrint")->pos(), print - QPoint(186, 0));
    button("cmdRightAndLeft")->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(button("cmdRightAndLeft")->text(), QStringLiteral(">>"));
    EXPECT_EQ(window->width(), width);
    EXPECT_EQ(button("CmdPrint")->pos(), print);
    // The panel is back at its own place as well.
    EXPECT_EQ(panel->x(), 6);
}

// Each case fills row 0 (and row 1 where given) by leaving the boxes in order, then reads the
// row, the total and the message.
struct CheckCase
{
    const char* name;
    std::vector<std::pair<const char*, QString>> entries; // box name, text typed
    QString message;                                      // the last message; empty: none
    const char* focus;                                    // the box holding the focus
    // Row 0's texts after the entries and the total box's text, empty where nothing shows.
    QString quantity, price, amount, total;
    // False when the amount came from quantity × price.
    bool amountEnabled;
    // The window's flag for a total past the limit.
    bool overLimit;
};

TEST_F(TrainingWindow, ChecksAndTotals)
{
    const QString tooSmall = QStringLiteral("相乘所得金额过小，请检查更新！");
    // Worked cases: 3 × 12.5 fills 37.50 and disables the amount; "." and 0 are emptied without a
    // message; 0.001 × 1.00 is below a cent, so only a notice; 600 × 2000.00 = 1200000.00 is
    // refused, the row emptied and focus kept on the quantity; 600000 + 600000.00 = 1200000.00
    // shows the total and sets the flag; 400000 + 600000 is exactly the limit and passes.
    const CheckCase cases[] = {
        {"quantity 1000000", {{"Txtnumber_0", "1000000"}}, "", "Txtpayer", "1000000", "", "", "", true, false},
        {"quantity 1000001", {{"Txtnumber_0", "1000001"}}, QStringLiteral("您输入的数量超过最大值，请重新输入！"),
         "Txtnumber_0", "1000001", "", "", "", true, false},
        {"quantity 1000000.01", {{"Txtnumber_0", "1000000.01"}}, QStringLiteral("您输入的数量有误，请检查后重新输入！"),
         "Txtnumber_0", "1000000.01", "", "", "", true, false},
        {"quantity .", {{"Txtnumber_0", "."}}, "", "Txtpayer", "", "", "", "", true, false},
        {"quantity 0", {{"Txtnumber_0", "0"}}, "", "Txtpayer", "", "", "", "", true, false},
        {"price 42949672.95", {{"Txtprice_0", "42949672.95"}}, "", "Txtpayer", "", "42949672.95", "", "", true, false},
        {"price 42949672.96", {{"Txtprice_0", "42949672.96"}}, QStringLiteral("您输入的单价过大，请检查后重新输入！"),
         "Txtprice_0", "", "42949672.96", "", "", true, false},
        {"price 12.5", {{"Txtprice_0", "12.5"}}, "", "Txtpayer", "", "12.50", "", "", true, false},
        {"3 x 12.5", {{"Txtnumber_0", "3"}, {"Txtprice_0", "12.5"}}, "", "Txtpayer", "3", "12.50", "37.50", "￥37.50",
         false, false},
        {"0.001 x 1.00", {{"Txtprice_0", "1.00"}, {"Txtnumber_0", "0.001"}}, tooSmall, "Txtpayer", "0.001", "1.00", "",
         "", false, false},
        {"600 x 2000.00", {{"Txtprice_0", "2000.00"}, {"Txtnumber_0", "600"}}, kOverLimit, "Txtnumber_0", "", "", "", "",
         true, false},
        {"amount with letters", {{"Txtsubamount_0", "12a"}}, QStringLiteral("您输入的金额不合法，请检查后重新输入！"),
         "Txtsubamount_0", "", "", "12a", "", true, false},
        // Fifteen digits (the boxes' length) lie beyond the 64-bit fixed-point range: still over the limit.
        {"amount of 15 digits", {{"Txtsubamount_0", "999999999999999"}}, kOverLimit, "Txtsubamount_0", "", "",
         "999999999999999", "", true, false},
        {"price of 15 digits", {{"Txtprice_0", "999999999999999"}}, QStringLiteral("您输入的单价过大，请检查后重新输入！"),
         "Txtprice_0", "", "999999999999999", "", "", true, false},
        {"two rows of 600000.00", {{"Txtsubamount_0", "600000"}, {"Txtsubamount_1", "600000.00"}}, kOverLimit,
         "Txtsubamount_1", "", "", "600000.00", "￥1200000.00", true, true},
        {"a total of exactly 1000000.00", {{"Txtsubamount_0", "400000"}, {"Txtsubamount_1", "600000"}}, "", "Txtpayer",
         "", "", "400000.00", "￥1000000.00", true, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        openTraining();
        // Two rows, so the two-row cases have a row 1 to type into.
        addItem(0);
        addItem(0);
        // Drops anything adding rows showed, so lastText is the entries' message or empty.
        messages.clear();
        for (const auto& [box, text] : c.entries)
            type(control<QLineEdit>(QString::fromLatin1(box)), text);
        EXPECT_EQ(messages.lastText(), c.message);
        if (!c.message.isEmpty()) {
            // Every message in these cases comes with the warning icon, notices and refusals
            // alike.
            EXPECT_EQ(lastMessage().icon, MessageIcon::Warning);
        }
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus));
        // A refused box keeps the focus with all its text selected, ready to be typed over.
        if (auto* refused = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            EXPECT_EQ(refused->selectedText(), refused->text());
        }
        EXPECT_EQ(row("Txtnumber", 0)->text(), c.quantity);
        EXPECT_EQ(row("Txtprice", 0)->text(), c.price);
        EXPECT_EQ(row("Txtsubamount", 0)->text(), c.amount);
        EXPECT_EQ(row("Txtsubamount", 0)->isEnabled(), c.amountEnabled);
        EXPECT_EQ(control<QLineEdit>("Txttotalamount")->text(), c.total);
        EXPECT_EQ(window->overLimit(), c.overLimit);
    }
}

TEST_F(TrainingWindow, TotalOverTheLimitKeepsTheCapitalsAndAStaleFlagRefusesNothing)
{
    openTraining();
    addItem(0);
    addItem(0);
    // 1000000 alone is exactly the limit, so its words are written.
    type(row("Txtsubamount", 0), "1000000");
    EXPECT_EQ(control<QPlainTextEdit>("Txtcapital")->toPlainText(), QStringLiteral("壹佰万元整"));
    // Adding 0.01 passes the limit: the total shows ￥1000000.01 but the words stay those of the
    // last total within it.
    type(row("Txtsubamount", 1), "0.01");
    EXPECT_EQ(messages.lastText(), kOverLimit);
    EXPECT_TRUE(window->overLimit());
    EXPECT_EQ(control<QLineEdit>("Txttotalamount")->text(), QStringLiteral("￥1000000.01"));
    EXPECT_EQ(control<QPlainTextEdit>("Txtcapital")->toPlainText(), QStringLiteral("壹佰万元整"));

    // 清空 leaves no total and so no exceeded limit: the next entry is not refused.
    window->clearForm();
    EXPECT_FALSE(window->overLimit());
    messages.clear();
    addItem(0);
    type(row("Txtnumber", 0), "5");
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(focusName(), QStringLiteral("Txtpayer"));
}

TEST_F(TrainingWindow, ARefusedValueSwallowsTheClickButExitLeaves)
{
    openTraining();
    addItem(0);
    auto* quantity = row("Txtnumber", 0);
    quantity->setFocus();
    // The focus is already in the box with the text set, so clicking 清空 takes the focus away and
    // runs the check first.
    quantity->setText("1000001");
    QTest::mouseClick(button("CmdClear"), Qt::LeftButton);
    EXPECT_EQ(messages.lastText(), QStringLiteral("您输入的数量超过最大值，请重新输入！"));
    EXPECT_EQ(row("Txtitem", 0)->text(), QStringLiteral("测试项目1")); // 清空 did not run
    EXPECT_EQ(focusName(), QStringLiteral("Txtnumber_0"));
    // The refusal also swallows a Print click: neither the amount check nor the confirm shows.
    QTest::mouseClick(button("CmdPrint"), Qt::LeftButton);
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("在进行发票打印之前请先输入金额！")));
    EXPECT_FALSE(messages.lastText().startsWith(QStringLiteral("确认要打印培训票吗")));

    messages.clear();
    // Watches whether the window is deleted.
    QPointer<QWidget> open = window;
    QTest::mouseClick(button("CmdExit"), Qt::LeftButton);
    EXPECT_TRUE(messages.messages().isEmpty());
    // Delivers pending deferred deletes, so the check sees the window deleted if Exit scheduled
    // that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
}

} // namespace
