/*
 * Drives the entry window's field checks through cmdSave and Commodify. Each table case changes
 * one field of a default Entry, types it and clicks. The test then expects exactly one message
 * with the case's text, title and icon, the focus on the named control with its text selected
 * where the case says so, and no record in the list or the database. Case names carry the check
 * number, and some cases trip two checks at once to show which comes first. Two further tests show
 * that blank books and tax and a start equal to the end pass, and that a missing amount re-enables
 * its box.
 */
#include "tests/quillmark/verification/EntryFixture.h"

#include <QApplication>
#include <functional>

namespace {

using entry_testing::Entry;
using entry_testing::EntryWindow;
using services::MessageIcon;

const QString kFile = QStringLiteral("20140301080000");

struct CheckCase
{
    const char* what;
    std::function<void(Entry&)> change;
    QString message;
    QString title;
    MessageIcon icon;
    const char* focus; // nullptr: the focus stays in Txtbs, where each case leaves it
    // Whether the line edit named by focus should have all of its text selected.
    bool selected;
};

const QString kHint = QStringLiteral("提示");
const QString kWarning = QStringLiteral("警告");

// Each case starts from a fresh Entry. 2147483648 is one past the largest 32-bit int, and
// 10000000000000 has 14 integer digits. The case with the start after the end and in another month
// still gets the future-date message, so that check comes first.
const QList<CheckCase> kCases = {
    {"1 no type", [](Entry& e) { e.type.clear(); }, QStringLiteral("请选择发票种类！"), kHint, MessageIcon::Warning,
     "Combofpzl", false},
    {"2 no result", [](Entry& e) { e.result.clear(); }, QStringLiteral("请选择验旧结果！"), kHint, MessageIcon::Warning,
     "Comboyjjg", false},
    {"3 no code", [](Entry& e) { e.code.clear(); }, QStringLiteral("请选择发票代码！"), kHint, MessageIcon::Warning,
     "Comfpdm", false},
    {"4 books not digits", [](Entry& e) { e.books = QStringLiteral("1a"); },
     QStringLiteral("您输入的本数有误，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtbs", true},
    {"4 books beyond 32 bits", [](Entry& e) { e.books = QStringLiteral("2147483648"); },
     QStringLiteral("您输入的本数有误，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtbs", true},
    {"5 no copies", [](Entry& e) { e.copies = QStringLiteral("  "); }, QStringLiteral("请输入发票份数！"), kHint,
     MessageIcon::Warning, "Txtfs", false},
    {"6 copies not digits", [](Entry& e) { e.copies = QStringLiteral("5x"); },
     QStringLiteral("您输入的发票份数有误，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtfs", true},
    {"7 no first number", [](Entry& e) { e.first.clear(); }, QStringLiteral("请输入发票起始号码！"), kHint,
     MessageIcon::Warning, "Txtqshm", false},
    {"8 first number not digits", [](Entry& e) { e.first = QStringLiteral("12a"); },
     QStringLiteral("您输入的发票起始号码有误，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtqshm", true},
    {"8 last number beyond eight digits",
     [](Entry& e) {
         // With 2 copies, the last number would be 99999999 + 2 - 1 = 100000000, one digit too
         // many, and the refusal uses the first-number message.
         e.first = QStringLiteral("99999999");
         e.copies = QStringLiteral("2");
     },
     QStringLiteral("您输入的发票起始号码有误，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtqshm", true},
    {"9 start tomorrow", [](Entry& e) { e.start = e.end = QDate(2014, 4, 21); },
     QStringLiteral("起止日期不能大于当前日期！"), kWarning, MessageIcon::Warning, nullptr, false},
    {"9 end tomorrow, before the other date tests", [](Entry& e) { e.start = QDate(2014, 5, 1); e.end = QDate(2014, 4, 21); },
     QStringLiteral("起止日期不能大于当前日期！"), kWarning, MessageIcon::Warning, nullptr, false},
    {"10 start after end", [](Entry& e) { e.start = QDate(2014, 4, 10); e.end = QDate(2014, 4, 1); },
     QStringLiteral("起始日期不能大于截止日期！"), kHint, MessageIcon::Information, "DTPicker1_0", false},
    {"11 two months", [](Entry& e) { e.start = QDate(2014, 3, 31); e.end = QDate(2014, 4, 1); },
     QStringLiteral("起始日期和截止日期必须在同一个月份，请重新选择！"), kWarning, MessageIcon::Warning, nullptr, false},
    {"12 no amount", [](Entry& e) { e.amount = QStringLiteral(" "); }, QStringLiteral("请输入开票金额！"), kHint,
     MessageIcon::Warning, "Txtsubamount", false},
    {"amount that reads as no number", [](Entry& e) { e.amount = QStringLiteral("1-2"); },
     QStringLiteral("您输入的开票金额不合法，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtsubamount", true},
    {"amount over 13 integer digits", [](Entry& e) { e.amount = QStringLiteral("10000000000000"); },
     QStringLiteral("您输入的开票金额不合法，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtsubamount", true},
    {"tax alone as a minus", [](Entry& e) { e.tax = QStringLiteral("-"); },
     QStringLiteral("您输入的税额不合法，请检查后重新输入！"), kHint, MessageIcon::Warning, "Txtse", true},
};

// Each test starts with kFile chosen and earlier messages cleared, so message counts start at
// zero.
class RecordChecks : public EntryWindow
{
protected:
    void SetUp() override
    {
        EntryWindow::SetUp();
        addFile(kFile);
        openEntry();
        chooseFile(kFile);
        messages.clear();
    }
};

TEST_F(RecordChecks, EachCheckRefusesAddAndModifyWithItsMessageAndFocus)
{
    // The same table must hold for both commands.
    for (const char* command : {"cmdSave", "Commodify"}) {
        for (const CheckCase& c : kCases) {
            SCOPED_TRACE(std::string(command) + ": " + c.what);
            messages.clear();
            Entry entry;
            c.change(entry);
            type(entry);
            // A row index lets Commodify pass its no-record check and reach the field checks,
            // although the list is empty.
            if (QString::fromLatin1(command) == u"Commodify")
                kept().SelRow = 1; // as after a record click
            // Cases with a null focus expect the focus to stay where this line puts it.
            box("Txtbs")->setFocus();
            button(command)->click();
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastText(), c.message);
            EXPECT_EQ(messages.messages().last().title, c.title);
            EXPECT_EQ(messages.messages().last().icon, c.icon);
            QWidget* expected = c.focus ? child<QWidget>(c.focus) : box("Txtbs");
            QWidget* focus = QApplication::focusWidget();
            // A focus inside the expected control also counts, as with the inner field of a date
            // editor.
            EXPECT_TRUE(focus == expected || expected->isAncestorOf(focus))
                << (focus ? focus->objectName().toStdString() : "none");
            // Selection is checked only for line edits.
            if (auto* field = qobject_cast<QLineEdit*>(expected); field && c.selected) {
                EXPECT_EQ(field->selectedText(), field->text());
            }
            EXPECT_EQ(records()->topLevelItemCount(), 0);
            EXPECT_EQ(recordCount(kFile), 0);
        }
    }
}

TEST_F(RecordChecks, StartEqualToEndAndBlankBooksAndTaxPass)
{
    Entry entry;
    entry.start = entry.end = entry_testing::kToday;
    entry.books.clear();
    entry.tax.clear();
    type(entry);
    button("cmdSave")->click();
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'|').toStdString();
    ASSERT_EQ(records()->topLevelItemCount(), 1);
    // The blank books show as 0 in column 4, and the blank tax shows as 0.00 in column 11.
    EXPECT_EQ(rowTexts(0).mid(4, 1), QStringList{QStringLiteral("0")});
    EXPECT_EQ(rowTexts(0).at(11), QStringLiteral("0.00"));
}

TEST_F(RecordChecks, AMissingAmountEnablesTheAmountBoxEvenWhenItWasDisabled)
{
    Entry entry;
    entry.amount.clear();
    type(entry);
    // Disabled by hand to show that the check itself enables the box before focusing it.
    box("Txtsubamount")->setEnabled(false);
    button("cmdSave")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请输入开票金额！")});
    EXPECT_TRUE(box("Txtsubamount")->isEnabled());
    EXPECT_TRUE(box("Txtsubamount")->hasFocus());
}

} // namespace
