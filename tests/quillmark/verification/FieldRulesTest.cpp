/*
 * Tests the field rules of the entry window opened by EntryWindow, each test starting from a
 * window with kFile chosen. The tests check which characters each box takes by keys and by paste,
 * what Enter and Esc do, and how leaving a box with Tab reshapes or refuses its text. They also
 * check that a refused leave swallows the click that moved the focus, that the result list
 * switches the amount and tax boxes, and that a record click fills the inputs. Warnings are read
 * back from the recorded messages, so each test clears them before it acts.
 */
#include "tests/quillmark/verification/EntryFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

using entry_testing::Entry;
using entry_testing::EntryWindow;
using services::MessageIcon;

const QString kFile = QStringLiteral("20140301080000");
const QString kCopiesWrong = QStringLiteral("您输入的份数有误，请检查后重新输入！");
const QString kFirstWrong = QStringLiteral("您输入的发票起始号码有误，请检查后重新输入！");
const QString kAmountWrong = QStringLiteral("您输入的开票金额不合法，请检查后重新输入！");
const QString kTaxWrong = QStringLiteral("您输入的税额不合法，请检查后重新输入！");

class FieldRules : public EntryWindow
{
protected:
    // Adds kFile, opens the window and chooses the file. The messages are cleared last, so the
    // load step's messages never reach a test's expectations.
    void SetUp() override
    {
        EntryWindow::SetUp();
        addFile(kFile);
        openEntry();
        chooseFile(kFile);
        messages.clear();
    }
    // Focuses the field, sets its text as typed and leaves it with Tab.
    void leave(const char* name, const QString& text)
    {
        box(name)->setFocus();
        box(name)->setText(text);
        // The Tab key press moves the focus away, and that runs the field's leave check. Setting
        // the text alone would skip the check.
        QTest::keyClick(box(name), Qt::Key_Tab);
    }
};

TEST_F(FieldRules, BoxesTakeOnlyTheirCharactersByKeysAndPaste)
{
    // Typed keys are filtered one by one. In "1a 2.-" only the digits reach Txtfs, giving "12".
    QTest::keyClicks(box("Txtfs"), QStringLiteral("1a 2.-"));
    EXPECT_EQ(box("Txtfs")->text(), QStringLiteral("12"));
    // Txtsubamount also takes a minus sign and a point, so "-1x2.5 " keeps "-12.5" and drops the
    // letter and the space.
    QTest::keyClicks(box("Txtsubamount"), QStringLiteral("-1x2.5 "));
    EXPECT_EQ(box("Txtsubamount")->text(), QStringLiteral("-12.5"));
    box("Txtsubamount")->clear();
    QApplication::clipboard()->setText(QStringLiteral("￥5"));
    // A paste is not filtered character by character. Any text holding a character the box refuses
    // is dropped whole, so "￥5" leaves the box empty instead of giving "5".
    box("Txtsubamount")->paste();
    EXPECT_EQ(box("Txtsubamount")->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("3b"));
    box("Txtqshm")->setFocus();
    box("Txtqshm")->paste();
    EXPECT_EQ(box("Txtqshm")->text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("345"));
    box("Txtqshm")->paste();
    EXPECT_EQ(box("Txtqshm")->text(), QStringLiteral("345"));
    EXPECT_EQ(box("Txtqshm")->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(box("Txtqshm")->maxLength(), 8);
}

// Txtqshm holds "00001234" and 10 is typed into Txtfs. Enter moves the focus on and fills in the
// last number as 1234 + 10 − 1 = 1243, padded to eight digits.
TEST_F(FieldRules, EnterMovesOnAndRunsTheCopiesCheck)
{
    box("Txtqshm")->setText(QStringLiteral("00001234"));
    box("Txtfs")->setFocus();
    QTest::keyClicks(box("Txtfs"), QStringLiteral("10"));
    QTest::keyClick(box("Txtfs"), Qt::Key_Return);
    EXPECT_TRUE(box("Txtqshm")->hasFocus());
    EXPECT_EQ(box("Txtjshm")->text(), QStringLiteral("00001243"));
    // The same last number is also stored in the kept fields, not only shown in Txtjshm.
    EXPECT_EQ(kept().LastNumberText, QStringLiteral("00001243"));
    // Enter on a focused button presses it; Esc leaves the window open.
    button("cmdExit")->setFocus();
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_TRUE(window()->isVisible());
    QTest::keyClick(button("cmdExit"), Qt::Key_Return);
    EXPECT_FALSE(window()->isVisible());
}

// One row of the leave table. It names the field to leave and what Txtfs and Txtqshm hold first,
// then the text typed. An empty message means the check must pass.
struct LeaveCase
{
    const char* field;
    QString copies;     // Txtfs before leaving
    QString first;      // Txtqshm before leaving
    QString typed;      // the text of the field left
    QString message;    // empty: the check passes
    QString fieldAfter; // the field's text afterwards
    QString lastNumber; // Txtjshm afterwards
};

TEST_F(FieldRules, LeaveChecksShapeOrRefuseTheText)
{
    // Worked rows: a first number "1234" with 10 copies is padded to "00001234" and gives last
    // number "00001243". With "99999999" and 1 copy the last number is "99999999", but 2 copies
    // would pass eight digits and are refused. Zero copies and a zero first number are cleared
    // instead of refused. Amounts get two decimals (".5" becomes "0.50"), a zero amount or a lone
    // point is cleared, and a third decimal, a misplaced minus or a fourteenth integer digit is
    // refused.
    const QList<LeaveCase> cases = {
        {"Txtqshm", "10", "", "1234", "", "00001234", "00001243"},
        {"Txtfs", "", "00001234", "0", "", "", ""},
        {"Txtfs", "", "00001234", "000", "", "", ""},
        {"Txtqshm", "5", "", "0", "", "", ""},
        {"Txtqshm", "1", "", "99999999", "", "99999999", "99999999"},
        {"Txtqshm", "2", "", "99999999", kFirstWrong, "99999999", ""},
        {"Txtfs", "", "99999999", "2", kCopiesWrong, "2", ""},
        {"Txtfs", "", "00000001", "99999999999999999999999", kCopiesWrong, "99999999999999999999999", ""},
        {"Txtsubamount", "", "", "12.5", "", "12.50", ""},
        {"Txtsubamount", "", "", ".5", "", "0.50", ""},
        {"Txtsubamount", "", "", "0.00", "", "", ""},
        {"Txtsubamount", "", "", ".", "", "", ""},
        {"Txtsubamount", "", "", "-8", "", "-8.00", ""},
        {"Txtsubamount", "", "", "1234567890123.45", "", "1234567890123.45", ""},
        {"Txtsubamount", "", "", "12.345", kAmountWrong, "12.345", ""},
        {"Txtsubamount", "", "", "-", kAmountWrong, "-", ""},
        {"Txtsubamount", "", "", "1-2", kAmountWrong, "1-2", ""},
        {"Txtsubamount", "", "", "12345678901234", kAmountWrong, "12345678901234", ""},
        {"Txtse", "", "", "-0.5", "", "-0.50", ""},
        {"Txtse", "", "", "1.2.3", kTaxWrong, "1.2.3", ""},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toStdString());
        messages.clear();
        box("Txtfs")->setText(c.copies);
        box("Txtqshm")->setText(c.first);
        // Txtjshm is set to "stale" first, so every Txtfs or Txtqshm row proves the last number
        // was either computed afresh or cleared.
        box("Txtjshm")->setText(QStringLiteral("stale"));
        leave(c.field, c.typed);
        EXPECT_EQ(box(c.field)->text(), c.fieldAfter);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'|').toStdString();
            // A passed check lets the Tab take the focus away.
            EXPECT_FALSE(box(c.field)->hasFocus());
        } else {
            ASSERT_EQ(messageTexts(), QStringList{c.message});
            EXPECT_EQ(messages.messages().last().title, QStringLiteral("提示"));
            EXPECT_EQ(messages.messages().last().icon, MessageIcon::Warning);
            // A refused leave pulls the focus back to the field and selects its whole text.
            EXPECT_TRUE(box(c.field)->hasFocus());
            EXPECT_EQ(box(c.field)->selectedText(), c.fieldAfter);
        }
        if (QByteArray(c.field) == "Txtfs" || QByteArray(c.field) == "Txtqshm") {
            EXPECT_EQ(box("Txtjshm")->text(), c.lastNumber);
        }
        // Clears the field so the next row does not start from this row's text.
        box(c.field)->clear();
    }
}

TEST_F(FieldRules, AFailedLeaveCheckSwallowsTheClickThatTookTheFocus)
{
    box("Txtsubamount")->setFocus();
    box("Txtsubamount")->setText(QStringLiteral("1-2"));
    // The click on cmdSave takes the focus from the amount box, so "1-2" fails its leave check
    // first. Only the amount warning appears, which shows the save never ran its own checks.
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(messageTexts(), QStringList{kAmountWrong}); // no record check ran
    EXPECT_TRUE(box("Txtsubamount")->hasFocus());
    // The next click goes through.
    box("Txtsubamount")->setText(QStringLiteral("12"));
    // Messages are not cleared, so the save's own first complaint, the missing invoice type, is
    // read as the last message.
    QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请选择发票种类！"));
}

TEST_F(FieldRules, TheResultSwitchesAmountAndTax)
{
    box("Txtsubamount")->setText(QStringLiteral("12.00"));
    box("Txtse")->setText(QStringLiteral("1.00"));
    // Choosing this result disables both amount and tax and empties the amount box.
    list("Comboyjjg")->setCurrentIndex(2); // 22空白发票作废
    EXPECT_FALSE(box("Txtsubamount")->isEnabled());
    EXPECT_FALSE(box("Txtse")->isEnabled());
    EXPECT_EQ(box("Txtsubamount")->text(), QString());
    // Going back to the first result enables the boxes again but leaves them empty.
    list("Comboyjjg")->setCurrentIndex(0);
    EXPECT_TRUE(box("Txtsubamount")->isEnabled());
    EXPECT_TRUE(box("Txtse")->isEnabled());
    EXPECT_EQ(box("Txtse")->text(), QString());
}

TEST_F(FieldRules, ARecordClickFillsTheInputsAndKeepsTheRow)
{
    // Inserts two records directly. The second has a type and a code that appear in none of the
    // drop-down lists, and both rows use kFile.
    execute(QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, WJM) VALUES "
                           "('普通发票', '21填用作废', '144001100111', 2, 10, '00000001', '00000010', '2014-03-01', "
                           "'2014-03-05', 0, 0, ?), "
                           "('已删除的种类', '30未按规定开具发票', '999', 3, 4, '00000011', '00000014', '2014-03-06', "
                           "'2014-03-07', 55.5, 3.3, ?)"),
            {kFile, kFile});
    // The file is chosen again so the record list is rebuilt from the rows just inserted.
    chooseFile(kFile);
    clickRecord(0);
    // SelRow counts from 1, so the first row clicked is 1.
    EXPECT_EQ(kept().SelRow, 1);
    EXPECT_EQ(list("Comboyjjg")->currentText(), QStringLiteral("21填用作废"));
    // The first record's result disables the amount box, and the stored 0 is still shown as
    // "0.00".
    EXPECT_FALSE(box("Txtsubamount")->isEnabled());
    EXPECT_EQ(box("Txtsubamount")->text(), QStringLiteral("0.00"));
    // Txtjshm takes the record's stored last number, and the second picker takes its end date.
    EXPECT_EQ(box("Txtjshm")->text(), QStringLiteral("00000010"));
    EXPECT_EQ(child<QDateEdit>("DTPicker1_1")->date(), QDate(2014, 3, 5));

    clickRecord(1);
    EXPECT_EQ(kept().SelRow, 2);
    // OrigRow keeps the clicked row as shown: the amount 55.5 is formatted as "55.50", and the
    // file name is kept with it.
    EXPECT_EQ(kept().OrigRow.KPJE, QStringLiteral("55.50"));
    EXPECT_EQ(kept().OrigRow.WJM, kFile);
    // A stored value missing from a list leaves that list with no selection. No message is raised
    // for it.
    EXPECT_EQ(list("Combofpzl")->currentIndex(), -1); // a type no longer in its table
    EXPECT_EQ(list("Comfpdm")->currentIndex(), -1);
    EXPECT_TRUE(box("Txtsubamount")->isEnabled());
    EXPECT_EQ(box("Txtsubamount")->text(), QStringLiteral("55.50"));
    EXPECT_EQ(box("Txtse")->text(), QStringLiteral("3.30"));
    EXPECT_EQ(box("Txtbs")->text(), QStringLiteral("3"));
    EXPECT_TRUE(messageTexts().isEmpty());
}

} // namespace
