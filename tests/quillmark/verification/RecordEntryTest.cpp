// The record checks over plain values: which check refuses first, and the record an entry gives.
#include "quillmark/verification/RecordEntry.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using quillmark::EntryInput;
using quillmark::RecordEntry;

// Every reading in this file gets this date as today, so the date cases depend on it: a start of
// 2014-05-01 lies after it, while an entry from 1 to 10 April does not.
const QDate kToday(2014, 4, 20);

// A baseline that passes every check, so each case changes only what it tests and any refusal
// comes from that change. The dates lie in one month before kToday, and first number 00000001 with
// 5 copies stays within eight digits.
RecordEntry validEntry()
{
    RecordEntry entry;
    entry.type = QStringLiteral("普通发票");
    entry.result = QStringLiteral("10正常填开");
    entry.code = QStringLiteral("144001100111");
    entry.books = QStringLiteral("1");
    entry.copies = QStringLiteral("5");
    entry.firstNumber = QStringLiteral("00000001");
    entry.start = QDate(2014, 4, 1);
    entry.end = QDate(2014, 4, 10);
    entry.amount = QStringLiteral("100.00");
    entry.tax = QStringLiteral("6.00");
    return entry;
}

// An empty message means no refusal is expected. Input is the box the refusal points at, which is
// None for date refusals and for entries that pass.
struct RefusalCase
{
    const char* name;
    std::function<void(RecordEntry&)> change;
    QString message; // "" when the entry passes
    EntryInput input;
};

TEST(RecordEntry, TheFirstFailingCheckRefusesAndEdgeValuesPass)
{
    const QString noType = QStringLiteral("请选择发票种类！");
    const QString booksWrong = QStringLiteral("您输入的本数有误，请检查后重新输入！");
    const QString firstWrong = QStringLiteral("您输入的发票起始号码有误，请检查后重新输入！");
    const QString future = QStringLiteral("起止日期不能大于当前日期！");
    const QString noAmount = QStringLiteral("请输入开票金额！");
    const QString taxWrong = QStringLiteral("您输入的税额不合法，请检查后重新输入！");
    // Several cases break two things at once and expect the earlier check's refusal. For example,
    // bad books together with missing copies must give the books refusal, which pins down the
    // order of the checks.
    const std::vector<RefusalCase> cases = {
        {"a valid entry", [](RecordEntry&) {}, QString(), EntryInput::None},
        {"everything missing: the type first", [](RecordEntry& e) { e = RecordEntry(); }, noType, EntryInput::Type},
        {"bad books before missing copies",
         [](RecordEntry& e) {
             e.books = QStringLiteral("x");
             e.copies.clear();
         },
         booksWrong, EntryInput::Books},
        {"books at 32 bits", [](RecordEntry& e) { e.books = QStringLiteral("2147483647"); }, QString(), EntryInput::None},
        {"books with a blank", [](RecordEntry& e) { e.books = QStringLiteral(" 1"); }, booksWrong, EntryInput::Books},
        {"first number and copies ending at 99999999",
         [](RecordEntry& e) {
             // The last number is first + copies − 1, so 99999995 + 5 − 1 = 99999999 still fits
             // eight digits. With 6 copies it would be 100000000, which is refused at the first
             // number.
             e.firstNumber = QStringLiteral("99999995");
             e.copies = QStringLiteral("5");
         },
         QString(), EntryInput::None},
        {"one copy more runs past eight digits",
         [](RecordEntry& e) {
             e.firstNumber = QStringLiteral("99999995");
             e.copies = QStringLiteral("6");
         },
         firstWrong, EntryInput::FirstNumber},
        {"a day after today before the order of the days",
         [](RecordEntry& e) {
             // The start lies after today and the end lies before the start. The future-date
             // refusal wins, so today is checked before the order of the days, and no box is
             // pointed at.
             e.start = QDate(2014, 5, 1);
             e.end = QDate(2014, 4, 21);
         },
         future, EntryInput::None},
        {"start and end today", [](RecordEntry& e) { e.start = e.end = kToday; }, QString(), EntryInput::None},
        {"dates before the amount",
         [](RecordEntry& e) {
             // A start of 31 March and an end of 10 April span two months. The amount is missing
             // too, but the month refusal comes first.
             e.start = QDate(2014, 3, 31);
             e.amount.clear();
         },
         QStringLiteral("起始日期和截止日期必须在同一个月份，请重新选择！"), EntryInput::None},
        {"blanks are no amount", [](RecordEntry& e) { e.amount = QStringLiteral("  "); }, noAmount, EntryInput::Amount},
        {"a result without amount needs none",
         [](RecordEntry& e) {
             // With this result the empty amount passes, and so does a tax of "-", which the next
             // case shows is refused as "1-2" under the baseline result.
             e.result = QStringLiteral("21填用作废");
             e.amount.clear();
             e.tax = QStringLiteral("-");
         },
         QString(), EntryInput::None},
        {"a tax that is no number", [](RecordEntry& e) { e.tax = QStringLiteral("1-2"); }, taxWrong, EntryInput::Tax},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordEntry entry = validEntry();
        c.change(entry);
        const quillmark::EntryReading reading = quillmark::readRecordEntry(entry, kToday);
        // A refusal must exist exactly when a message is expected; its message and box are
        // compared only when there is one.
        EXPECT_EQ(reading.refusal.has_value(), !c.message.isEmpty());
        if (reading.refusal) {
            EXPECT_EQ(reading.refusal->message, c.message);
            EXPECT_EQ(reading.refusal->input, c.input);
        }
    }
}

TEST(RecordEntry, AnAmountRefusalSelectsAndEnablesItsBox)
{
    RecordEntry entry = validEntry();
    // This is one integer digit more than the 13 that the largest entered amount in
    // VerificationFileTest holds.
    entry.amount = QStringLiteral("10000000000000"); // 14 integer digits
    const auto reading = quillmark::readRecordEntry(entry, kToday);
    ASSERT_TRUE(reading.refusal);
    EXPECT_EQ(reading.refusal->message, QStringLiteral("您输入的开票金额不合法，请检查后重新输入！"));
    EXPECT_EQ(reading.refusal->input, EntryInput::Amount);
    // Besides the message, the refusal asks the window to select the box's text, enable the box
    // and show a warning icon.
    EXPECT_TRUE(reading.refusal->selectText);
    EXPECT_TRUE(reading.refusal->enableInput);
    EXPECT_EQ(reading.refusal->icon, services::MessageIcon::Warning);
}

TEST(RecordEntry, AnEntryReadsAsTheRecordTheListAndTheDatabaseKeep)
{
    RecordEntry entry = validEntry();
    // After these changes, empty books read as 0 and copies "012" read as 12. First number "123"
    // is padded to 00000123, and the last number is 123 + 12 − 1 = 134.
    entry.books.clear();
    entry.copies = QStringLiteral("012");
    entry.firstNumber = QStringLiteral("123");
    // Blanks and the yuan sign are dropped, and the amount is kept in ten-thousandths: 12.5 →
    // 125000, and tax "-.05" → −500.
    entry.amount = QStringLiteral(" ￥12.5 ");
    entry.tax = QStringLiteral("-.05");
    auto reading = quillmark::readRecordEntry(entry, kToday);
    ASSERT_FALSE(reading.refusal);
    const quillmark::VerificationRecord& record = reading.record;
    // The record has no database ID yet, so the ID stays 0.
    EXPECT_EQ(record.id, 0);
    EXPECT_EQ((QStringList{record.type, record.result, record.code, record.firstNumber, record.lastNumber}),
              (QStringList{"普通发票", "10正常填开", "144001100111", "00000123", "00000134"}));
    EXPECT_EQ((std::vector<qint64>{record.books, record.copies, record.amount, record.tax}),
              (std::vector<qint64>{0, 12, 125000, -500}));
    EXPECT_EQ(record.start, entry.start);
    EXPECT_EQ(record.end, entry.end);
    // The amount text is kept exactly as typed, blanks and sign included.
    EXPECT_EQ(reading.amountText, entry.amount);

    // A result without amount empties the boxes that hold more than blanks and stores zero.
    entry.result = QStringLiteral("22空白发票作废");
    // The amount box held more than blanks, so its text is emptied; the tax box held only blanks,
    // so its text stays. Both are stored as 0.
    entry.tax = QStringLiteral("  ");
    reading = quillmark::readRecordEntry(entry, kToday);
    ASSERT_FALSE(reading.refusal);
    EXPECT_EQ(reading.amountText, QString());
    EXPECT_EQ(reading.taxText, QStringLiteral("  "));
    EXPECT_EQ(reading.record.amount, 0);
    EXPECT_EQ(reading.record.tax, 0);
}

} // namespace
