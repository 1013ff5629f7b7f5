// A verification file's records and totals, without a window or a database.
#include "quillmark/verification/VerificationFile.h"

#include "quillmark/queries/QueryFields.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using quillmark::VerificationFile;
using quillmark::VerificationRecord;

// Only ID, copies and amount are set. Amounts are in ten-thousandths, so 1000000 is 100.00.
VerificationRecord record(qint64 id, qint64 copies, qint64 amount)
{
    VerificationRecord r;
    r.id = id;
    r.copies = copies;
    r.amount = amount;
    return r;
}

// The steps run on a default-constructed file, and the two texts are the totals expected
// afterwards, with an empty text meaning blank.
struct TotalsCase
{
    const char* name;
    std::function<void(VerificationFile&)> steps;
    QString copies; // the totals shown afterwards
    QString amount;
};

TEST(VerificationFile, TotalsFollowLoadAddAndModifyAndShowWhenTheWindowShowsThem)
{
    // This returns a step that replaces the file with one built from the given records.
    const auto loaded = [](QList<VerificationRecord> records) {
        return [records](VerificationFile& file) { file = VerificationFile(records); };
    };
    const std::vector<TotalsCase> cases = {
        {"nothing loaded", [](VerificationFile&) {}, "", ""},
        {"a file without records", loaded({}), "", ""},
        {"loaded: copies and fixed-point amounts summed",
         loaded({record(1, 5, 1000000), record(2, 15, 9000000), record(3, 3, -30000)}), "23", "997.00"},
        {"loaded records without amount", loaded({record(1, 5, 0)}), "5", "0.00"},
        {"an added record without an amount entered leaves the amount blank",
         [](VerificationFile& file) { file.add(record(7, 5, 0), false); }, "5", ""},
        {"until one is added with an amount",
         [](VerificationFile& file) {
             file.add(record(7, 5, 0), false);
             // Once a record is added with an amount, the total shows: 0 + 125000 → 12.50, with 7
             // copies.
             file.add(record(8, 2, 125000), true);
         },
         "7", "12.50"},
        {"a modified record replaces its own values",
         [&](VerificationFile& file) {
             loaded({record(1, 5, 1000000), record(2, 15, 9000000)})(file);
             // Record 1's old values are replaced, not added to: copies 8 + 15 = 23, and amounts
             // 1505000 + 9000000 → 1050.50.
             EXPECT_TRUE(file.replace(record(1, 8, 1505000)));
         },
         "23", "1050.50"},
        {"a modify shows a blank amount total",
         [](VerificationFile& file) {
             file.add(record(7, 5, 0), false);
             // After a replace, the amount total shows 0.00 even though no amount was ever
             // entered.
             EXPECT_TRUE(file.replace(record(7, 6, 0)));
         },
         "6", "0.00"},
        {"a record of another ID changes nothing",
         [&](VerificationFile& file) {
             loaded({record(1, 5, 1000000)})(file);
             // Replace returns false for an ID the file does not hold and leaves the totals
             // unchanged.
             EXPECT_FALSE(file.replace(record(2, 8, 1)));
         },
         "5", "100.00"},
        {"totals beyond what an entered amount may hold",
         loaded({record(1, 1, 99999999999990000), record(2, 1, 99999999999990000)}), "2", "19999999999998.00"},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        VerificationFile file;
        c.steps(file);
        EXPECT_EQ(file.totalCopiesText(), c.copies);
        EXPECT_EQ(file.totalAmountText(), c.amount);
    }
}

TEST(VerificationFile, AnAmountTotalBeyondTheRangeIsNotShown)
{
    // The largest amount the entry window takes: 92 of them still add up, 93 leave the range.
    constexpr qint64 kLargestEntered = 99999999999999900; // 9,999,999,999,999.99
    QList<VerificationRecord> records;
    // 92 × 99999999999999900 = 9199999999999990800 fits in qint64 (at most 9223372036854775807)
    // and shows as 919999999999999.08. A 93rd record gives 9299999999999990700, which does not
    // fit.
    for (int id = 1; id <= 92; ++id)
        records << record(id, 1, kLargestEntered);
    VerificationFile file(records);
    EXPECT_EQ(file.totalAmountText(), QStringLiteral("919999999999999.08"));
    EXPECT_FALSE(file.totalAmountBeyondRange());

    // Past the range, the amount total becomes nullopt and its text blank, while copies still
    // count 93.
    file.add(record(93, 1, kLargestEntered), true);
    EXPECT_EQ(file.totalAmount(), std::nullopt);
    EXPECT_EQ(file.totalAmountText(), QString());
    EXPECT_TRUE(file.totalAmountBeyondRange());
    EXPECT_EQ(file.totalCopiesText(), QStringLiteral("93"));

    // Added in order, the sum leaves the range before a negative amount would bring it back.
    file.add(record(94, 1, -kLargestEntered), true);
    EXPECT_TRUE(file.totalAmountBeyondRange());
    // A blank amount total is no total beyond the range.
    VerificationFile blank;
    blank.add(record(1, 1, 0), false);
    EXPECT_FALSE(blank.totalAmountBeyondRange());
}

// The record list shows a stored amount as the query windows show the same stored value.
TEST(VerificationFile, AStoredAmountShowsAsTheQueryWindowsShowIt)
{
    // Each stored value is converted, then shown in column 10 of the record list, and the text
    // must equal numberText(stored, 2). A null stored value shows 0.00.
    for (const QVariant& stored : {QVariant(0.285), QVariant(1.005), QVariant(-2.345), QVariant(0.125),
                                   QVariant(12.5), QVariant()}) {
        VerificationRecord r;
        r.amount = quillmark::amountFromStored(stored);
        const QString queryShows = stored.isNull() ? QStringLiteral("0.00") : quillmark::numberText(stored, 2);
        EXPECT_EQ(quillmark::recordColumnText(r, 10), queryShows) << stored.toString().toStdString();
    }
    VerificationRecord threeDecimals;
    threeDecimals.amount = quillmark::amountFromStored(QVariant(0.285));
    // The stored double 0.285 shows as 0.29.
    EXPECT_EQ(quillmark::recordColumnText(threeDecimals, 10), QStringLiteral("0.29"));
}

TEST(VerificationFile, AReplacedRecordKeepsItsPlace)
{
    // Replacing the middle record keeps the order 1, 2, 3. The totals become 5 + 9 + 7 = 21 copies
    // and 10000 in amount.
    VerificationFile file({record(1, 5, 0), record(2, 6, 0), record(3, 7, 0)});
    VerificationRecord changed = record(2, 9, 10000);
    changed.firstNumber = QStringLiteral("00000100");
    ASSERT_TRUE(file.replace(changed));
    QList<qint64> ids;
    for (const VerificationRecord& kept : file.records())
        ids << kept.id;
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(file.records().at(1).firstNumber, QStringLiteral("00000100"));
    EXPECT_EQ(file.totalCopies(), 21);
    EXPECT_EQ(file.totalAmount(), 10000);
}

} // namespace
