/*
 * Drives the entry window's add, modify and delete commands against the Invoice table. It checks
 * the list rows, the stored columns and the two totals boxes: Txtzzs for copies and Txtyye for
 * amount. Records are seeded with addRecord or added through the window with add(). The duplicate
 * rule holds only within one file, and rows are addressed by their ID, not by matching values.
 * kept().SelRow holds the clicked row and is back at -1 after add, modify and delete.
 * RecordCommandsPausing replaces the LoopYield clock so the window's loops yield at each row,
 * which lets a test deliver clicks in the middle of a load or a delete.
 */
#include "tests/quillmark/verification/EntryFixture.h"

#include "quillmark/common/LoopYield.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace {

using entry_testing::Entry;
using entry_testing::EntryWindow;
using quillmark::LoopYield;
using services::MessageAnswer;
using services::MessageIcon;

const QString kFile = QStringLiteral("20140301080000");
const QString kOther = QStringLiteral("20140302080000");
const QString kDuplicate = QStringLiteral("您不能在同一个发票验旧文件里添加两条相同的发票验旧信息！");
const QString kNoRecordChosen = QStringLiteral("您还没有选择要修改的发票验旧信息！");

class RecordCommands : public EntryWindow
{
protected:
    void SetUp() override
    {
        EntryWindow::SetUp();
        addFile(kFile);
        addFile(kOther);
    }
    // Clears the messages from opening, so later checks see only the command's messages.
    void open(const QString& file = kFile)
    {
        openEntry();
        chooseFile(file);
        messages.clear();
    }
    void add(const Entry& entry)
    {
        type(entry);
        button("cmdSave")->click();
    }
    // Returns the file's row-th Invoice row in ID order with the listed columns. When the file has
    // fewer rows it returns an empty list, so a missing row fails the comparison instead of
    // crashing.
    QVariantList stored(const QString& file, int row, const QString& fields)
    {
        const QList<QVariantList> rows =
            query(QStringLiteral("SELECT %1 FROM Invoice WHERE WJM = ? ORDER BY ID").arg(fields), {file});
        return row < rows.size() ? rows.at(row) : QVariantList();
    }
};

TEST_F(RecordCommands, AddStoresOneRowAppendsItAndAdvancesTheTotals)
{
    open();
    Entry entry;
    // Leading zeros are dropped: "010" and "05" are stored and shown as 10 and 5.
    entry.books = QStringLiteral("010");
    entry.copies = QStringLiteral("05");
    entry.first = QStringLiteral("123"); // typed, never left
    entry.amount = QStringLiteral("12.5");
    entry.tax.clear();
    add(entry);
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(u'|').toStdString();
    ASSERT_EQ(records()->topLevelItemCount(), 1);
    // The first number is padded to eight digits, and the last is first + copies - 1, so 123 + 5 -
    // 1 = 127. 12.5 shows as 12.50, and the blank tax shows as 0.00.
    EXPECT_EQ(rowTexts(0), (QStringList{"1", "普通发票", "10正常填开", "144001100111", "10", "5", "00000123", "00000127",
                                        "2014-04-01", "2014-04-10", "12.50", "0.00"}));
    // Besides the typed fields, the row carries the taxpayer fields, the file name, SYYF and a
    // NULL ZT.
    EXPECT_EQ(stored(kFile, 0, QStringLiteral("FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, NSRMC, SH, "
                                              "JBR, WJM, SYYF, ZT")),
              (QVariantList{"普通发票", "10正常填开", "144001100111", 10, 5, "00000123", "00000127", "2014-04-01",
                            "2014-04-10", 12.5, 0.0, "某某商贸有限公司", "440100123456789", "王五", kFile, "201404",
                            QVariant()}));
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("5"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("12.50"));
    EXPECT_EQ(box("Txtfs")->text(), QString()); // inputs cleared
    EXPECT_EQ(list("Combofpzl")->currentIndex(), -1);
    // A successful add resets the chosen row.
    EXPECT_EQ(kept().SelRow, -1);

    // The row shows what a reload shows.
    const QStringList added = rowTexts(0);
    // Reloading the file shows the same texts, so the appended row is built the way a load builds
    // it.
    chooseFile(kFile);
    EXPECT_EQ(rowTexts(0), added);

    Entry second;
    second.first = QStringLiteral("00000200");
    second.copies = QStringLiteral("20");
    second.amount = QStringLiteral("0.1");
    add(second);
    // The row number continues the list's count: 2.
    EXPECT_EQ(rowTexts(1).at(0), QStringLiteral("2"));
    // The totals advance by the new record: 5 + 20 = 25 copies, and 12.50 + 0.10 = 12.60.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("25"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("12.60"));
}

TEST_F(RecordCommands, DuplicatesAreRefusedWithinAFileOnly)
{
    open();
    add(Entry());
    Entry sameKey;
    // Differs from the first entry only in books, amount and tax, and is still refused, so these
    // three fields don't make a record different.
    sameKey.books = QStringLiteral("7");
    sameKey.amount = QStringLiteral("999.00");
    sameKey.tax = QStringLiteral("1.00");
    add(sameKey);
    EXPECT_EQ(messageTexts(), QStringList{kDuplicate});
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Information);
    // A refused add keeps what was typed.
    EXPECT_EQ(box("Txtbs")->text(), QStringLiteral("7")); // inputs kept
    EXPECT_EQ(recordCount(kFile), 1);

    chooseFile(kOther);
    messages.clear();
    add(Entry());
    // After switching files, either no message or the one asking to set verification information
    // is accepted. The record is stored either way.
    EXPECT_TRUE(messageTexts().isEmpty() || messageTexts() == QStringList{QStringLiteral("您还没有设置发票验旧信息，请设置!")});
    EXPECT_EQ(recordCount(kOther), 1);
}

TEST_F(RecordCommands, ResultsWithoutAmountStoreZeroAndLeaveTheAmountTotal)
{
    open();
    add(Entry());
    // Indices 1 and 2 of the result list are results that carry no amount.
    for (const int result : {1, 2}) {
        Entry entry;
        entry.first = QStringLiteral("0000010%1").arg(result);
        type(entry);
        // With signals blocked, the result's change handler doesn't run, so the amount and tax
        // typed next stay in their boxes, as if they had been typed first.
        list("Comboyjjg")->blockSignals(true); // an amount typed before the result was chosen
        list("Comboyjjg")->setCurrentIndex(result);
        list("Comboyjjg")->blockSignals(false);
        box("Txtsubamount")->setText(QStringLiteral("50.00"));
        box("Txtse")->setText(QStringLiteral("3.00"));
        button("cmdSave")->click();
        EXPECT_TRUE(messageTexts().isEmpty());
    }
    ASSERT_EQ(records()->topLevelItemCount(), 3);
    EXPECT_EQ(rowTexts(2).mid(10), (QStringList{"0.00", "0.00"}));
    // The typed 50.00 and 3.00 are stored as zero.
    EXPECT_EQ(stored(kFile, 2, QStringLiteral("KPJE, SE")), (QVariantList{0.0, 0.0}));
    // Three records of 5 copies make 15, while the amount total keeps only the first record's
    // 100.00.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("15"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("100.00"));
}

TEST_F(RecordCommands, ModifyRewritesTheClickedRowAndAdjustsTheTotals)
{
    open();
    Entry a;
    add(a); // 5 copies, 100.00
    Entry b;
    b.first = QStringLiteral("00000100");
    b.copies = QStringLiteral("15");
    b.amount = QStringLiteral("900.00");
    add(b);
    Entry c;
    c.first = QStringLiteral("00000200");
    c.copies = QStringLiteral("3");
    c.amount = QStringLiteral("-3.00");
    add(c);
    // 5 + 15 + 3 copies. The amounts come to 100 + 900 - 3 = 997.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("23"));

    button("Commodify")->click();
    EXPECT_EQ(messageTexts(), QStringList{kNoRecordChosen});

    // Clicking row 1, then checking the box of row 3, then modifying changes row 1 only.
    clickRecord(0);
    // The checked box does not pick the row to modify; only the click does.
    clickRecordBox(2);
    messages.clear();
    button("Commodify")->click(); // nothing changed: the row finds itself
    EXPECT_EQ(messageTexts(), QStringList{kDuplicate});
    box("Txtfs")->setText(QStringLiteral("8"));
    box("Txtsubamount")->setText(QStringLiteral("150.50"));
    messages.clear();
    button("Commodify")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("发票验旧信息修改成功")});
    // The last number is 1 + 8 - 1 = 8, and the tax keeps 6.00 from the entry.
    EXPECT_EQ(rowTexts(0), (QStringList{"1", "普通发票", "10正常填开", "144001100111", "1", "8", "00000001", "00000008",
                                        "2014-04-01", "2014-04-10", "150.50", "6.00"}));
    EXPECT_EQ(stored(kFile, 0, QStringLiteral("FS, FPZH, KPJE")), (QVariantList{8, "00000008", 150.5}));
    // The checked third row is untouched.
    EXPECT_EQ(stored(kFile, 2, QStringLiteral("FS, KPJE")), (QVariantList{3, -3.0}));
    // The totals change by the difference: 23 - 5 + 8 = 26 copies, and 997 - 100 + 150.50 =
    // 1047.50.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("26"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("1047.50"));
    EXPECT_EQ(kept().SelRow, -1);

    // A change of the tax alone passes.
    clickRecord(1);
    // Changing only the tax is enough for modify to accept the row, unlike the unchanged row
    // above.
    box("Txtse")->setText(QStringLiteral("7.00"));
    messages.clear();
    button("Commodify")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("发票验旧信息修改成功")});
    EXPECT_EQ(stored(kFile, 1, QStringLiteral("SE")), QVariantList{7.0});
}

TEST_F(RecordCommands, ModifyTotalsFromTwentyAndOneThousand)
{
    addRecord(kFile, QStringLiteral("5"), 100.0);
    addRecord(kFile, QStringLiteral("15"), 900.0, QStringLiteral("00000100"));
    open();
    // The seeded records give 5 + 15 = 20 copies and 100 + 900 = 1000.00.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("20"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("1000.00"));
    clickRecord(0);
    box("Txtfs")->setText(QStringLiteral("8"));
    box("Txtsubamount")->setText(QStringLiteral("150.50"));
    child<QDateEdit>("DTPicker1_0")->setDate(QDate(2014, 3, 1));
    button("Commodify")->click();
    // 20 - 5 + 8 = 23 copies, and 1000 - 100 + 150.50 = 1050.50.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("23"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("1050.50"));
}

TEST_F(RecordCommands, LookAlikeRowsAreAddressedByTheirOwnId)
{
    addRecord(kFile, QStringLiteral("5"), 10.0);
    addRecord(kFile, QStringLiteral("5"), 10.0); // same nine key values
    addRecord(kOther, QStringLiteral("5"), 10.0);
    open();
    // The second of two identical rows is clicked, and only it changes, so the update goes by the
    // row's ID.
    clickRecord(1);
    box("Txtsubamount")->setText(QStringLiteral("20.00"));
    button("Commodify")->click();
    EXPECT_EQ(stored(kFile, 0, QStringLiteral("KPJE")), QVariantList{10.0});
    EXPECT_EQ(stored(kFile, 1, QStringLiteral("KPJE")), QVariantList{20.0});
    EXPECT_EQ(stored(kOther, 0, QStringLiteral("KPJE")), QVariantList{10.0});

    // Deleting the checked first row likewise removes only that row, leaving the 20.00 one and
    // kOther's row.
    clickRecordBox(0);
    messages.answerNext(MessageAnswer::Yes);
    button("cmdDelete")->click();
    EXPECT_EQ(query(QStringLiteral("SELECT KPJE FROM Invoice WHERE WJM = ?"), {kFile}), QList<QVariantList>{{20.0}});
    EXPECT_EQ(recordCount(kOther), 1);
    ASSERT_EQ(records()->topLevelItemCount(), 1);
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("20.00"));
}

TEST_F(RecordCommands, ModifyAfterChoosingAnotherFileChangesNothing)
{
    addRecord(kFile, QStringLiteral("5"), 10.0);
    addRecord(kOther, QStringLiteral("5"), 10.0);
    open();
    // The click is in kFile, and switching to kOther must drop it.
    clickRecord(0);
    chooseFile(kOther);
    list("Combofpzl")->setCurrentIndex(0);
    list("Comboyjjg")->setCurrentIndex(0);
    list("Comfpdm")->setCurrentIndex(0);
    box("Txtfs")->setText(QStringLiteral("6"));
    box("Txtqshm")->setText(QStringLiteral("00000001"));
    box("Txtsubamount")->setText(QStringLiteral("1.00"));
    messages.clear();
    button("Commodify")->click();
    // Switching files leaves no chosen record, so the filled inputs are refused.
    EXPECT_EQ(messageTexts(), QStringList{kNoRecordChosen});
    EXPECT_EQ(stored(kFile, 0, QStringLiteral("FS, KPJE")), (QVariantList{5, 10.0}));
    EXPECT_EQ(stored(kOther, 0, QStringLiteral("FS, KPJE")), (QVariantList{5, 10.0}));

    // Even with the old row position kept, a row of another file is never rewritten.
    kept().SelRow = 1;
    button("Commodify")->click();
    EXPECT_EQ(messageTexts().last(), kNoRecordChosen);
    EXPECT_EQ(stored(kOther, 0, QStringLiteral("FS")), QVariantList{5});
    // The list still shows kOther's row unchanged.
    EXPECT_EQ(rowTexts(0).at(5), QStringLiteral("5"));
}

TEST_F(RecordCommands, DeleteAsksAndRemovesTheCheckedRows)
{
    // Seeds three rows whose copies, amount and first number are each i, for i from 1 to 3.
    for (int i = 1; i <= 3; ++i)
        addRecord(kFile, QString::number(i), double(i), QStringLiteral("0000000%1").arg(i));
    open();
    button("cmdDelete")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您还没有选择要删除的发票验旧信息！")});

    clickRecordBox(0);
    clickRecordBox(2);
    // The click loads row 2 into the inputs, while deletion goes by the checked boxes.
    clickRecord(1);
    messages.clear();
    messages.answerNext(MessageAnswer::No);
    button("cmdDelete")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您确定要删除发票验旧信息吗？")});
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("询问"));
    EXPECT_EQ(recordCount(kFile), 3);
    // After No, the clicked row's copies, 2, stay in the box.
    EXPECT_EQ(box("Txtfs")->text(), QStringLiteral("2")); // inputs kept
    // Reset even though nothing was deleted.
    EXPECT_EQ(kept().SelRow, -1);

    messages.answerNext(MessageAnswer::Yes);
    button("cmdDelete")->click();
    EXPECT_EQ(recordCount(kFile), 1);
    ASSERT_EQ(records()->topLevelItemCount(), 1);
    // Only the clicked but unchecked row 2 remains, so the total is its 2 copies.
    EXPECT_EQ(rowTexts(0).at(5), QStringLiteral("2"));
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("2"));
    EXPECT_EQ(box("Txtfs")->text(), QString());
    EXPECT_TRUE(window()->isEnabled());
}

TEST_F(RecordCommands, DeleteWithSelectAllRemovesEveryRecordOfTheFile)
{
    addRecord(kFile, QStringLiteral("1"), 1.0);
    addRecord(kOther, QStringLiteral("1"), 1.0);
    open();
    selectAll()->click();
    Entry late; // added after 全选 was checked, its own box unchecked
    late.first = QStringLiteral("00000500");
    add(late);
    messages.clear();
    messages.answerNext(MessageAnswer::Yes);
    // With 全选 checked, delete removes every record of kFile, including the late one whose box is
    // unchecked.
    button("cmdDelete")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您确定要全部删除发票验旧信息吗？")});
    EXPECT_EQ(recordCount(kFile), 0);
    EXPECT_EQ(recordCount(kOther), 1);
    // The verification file row itself stays.
    EXPECT_EQ(query(QStringLiteral("SELECT ID FROM YJWJM WHERE YJWJM = ?"), {kFile}).size(), 1);
    EXPECT_EQ(records()->topLevelItemCount(), 0);
    EXPECT_EQ(box("Txtzzs")->text(), QString());
    EXPECT_EQ(box("Txtyye")->text(), QString());
    // 全选 is unchecked after the delete.
    EXPECT_FALSE(selectAll()->isChecked());

    // An empty list: delete does nothing at all.
    messages.clear();
    button("cmdDelete")->click();
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(RecordCommands, AFailedDeleteIsRolledBackAndTheWindowStaysUsable)
{
    for (int i = 1; i <= 3; ++i)
        addRecord(kFile, QString::number(i), double(i), QStringLiteral("0000000%1").arg(i));
    // The trigger aborts deleting the record with first number 00000003, the third row, which is
    // checked below together with the first.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Invoice WHEN old.FPQH = '00000003' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    open();
    clickRecordBox(0);
    clickRecordBox(2);
    messages.answerNext(MessageAnswer::Yes);
    button("cmdDelete")->click();
    // Two messages: the confirmation and the error.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
    // The first row's deletion is undone too, so all three remain.
    EXPECT_EQ(recordCount(kFile), 3);
    EXPECT_EQ(records()->topLevelItemCount(), 3);
    EXPECT_TRUE(window()->isEnabled());
    // The failure doesn't end the program.
    EXPECT_TRUE(programEnds.empty());
}

// The window's loops pause at every row: each reading of their clock is 30 ms on.
class RecordCommandsPausing : public RecordCommands
{
protected:
    void SetUp() override
    {
        RecordCommands::SetUp();
        // The clock reads the fixture member now, so TearDown must reset it before the fixture
        // goes away.
        LoopYield::setDefaultClock([this] { return now += 30; });
        for (int i = 1; i <= 3; ++i)
            addRecord(kFile, QString::number(i), double(i), QStringLiteral("0000000%1").arg(i));
    }
    void TearDown() override
    {
        // An empty function restores the default clock, so later tests don't read this fixture's
        // counter.
        LoopYield::setDefaultClock({});
        RecordCommands::TearDown();
    }

    qint64 now = 0;
};

// The window is greyed out while it fills its record list: a click on the list during the load
// (empty then) is dropped, not applied afterwards to the record that has come under the pointer.
TEST_F(RecordCommandsPausing, AClickOnTheRecordListWhileItLoadsDoesNothing)
{
    open();
    // The points are taken from the loaded list, so after the reload a record lies under each.
    const struct
    {
        const char* name;
        QPoint at;
    } clicks[] = {{"the first row's box", recordBoxPoint(0)}, {"the second row", recordPoint(1)}};
    for (const auto& click : clicks) {
        bool clickedOnTheEmptyList = false;
        QObject inTheFirstPause;
        // Being queued, the lambda runs at the first event processing. That is the load's first
        // pause, when the list has just been emptied.
        QMetaObject::invokeMethod(
            &inTheFirstPause,
            [&] {
                // Records whether the click really came during a loop while the list was empty.
                clickedOnTheEmptyList = LoopYield::isRunning() && records()->topLevelItemCount() == 0;
                QTest::mouseClick(records()->viewport(), Qt::LeftButton, {}, click.at);
            },
            Qt::QueuedConnection);
        chooseFile(kFile); // the list is filled again
        // Delivers anything still queued, so a click held back for later would show up here.
        QCoreApplication::processEvents();

        EXPECT_TRUE(clickedOnTheEmptyList) << click.name;
        ASSERT_EQ(records()->topLevelItemCount(), 3) << click.name;
        // No box checked, no row chosen and empty inputs show that the click was dropped.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(records()->topLevelItem(row)->checkState(0), Qt::Unchecked) << click.name << row;
        EXPECT_EQ(kept().SelRow, -1) << click.name;
        EXPECT_EQ(box("Txtfs")->text(), QString()) << click.name;
    }
}

// 删除 greys the window out until the delete and the reload are over: a click on 删除 that reaches
// the window after their last pause is dropped, not run as a second 删除 afterwards.
TEST_F(RecordCommandsPausing, AClickWhileRecordsAreDeletedIsDropped)
{
    open();
    clickRecordBox(0);
    clickRecordBox(2);
    QPushButton* remove = button("cmdDelete");
    // Posts a press and a release at the delete button's centre. Being queued rather than sent
    // directly, they wait for the next event processing.
    const auto postClickOnDelete = [remove] {
        const QPointF at = remove->rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(remove, new QMouseEvent(type, at, remove->mapToGlobal(at), Qt::LeftButton,
                                                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                Qt::NoModifier));
    };
    // The list gets its remaining row back after the last pause of the reload.
    const QMetaObject::Connection atTheEnd =
        QObject::connect(records()->model(), &QAbstractItemModel::rowsInserted, remove, postClickOnDelete);
    // Only one Yes is queued, and a second delete would add a second confirmation message.
    messages.answerNext(MessageAnswer::Yes);
    remove->click();
    // Disconnected so that later row insertions post no clicks.
    QObject::disconnect(atTheEnd);
    EXPECT_TRUE(window()->isEnabled());
    // Delivers whatever is still queued once the window is enabled again.
    QCoreApplication::processEvents();

    // Only one confirmation: the posted click didn't start a second delete.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您确定要删除发票验旧信息吗？")});
    // Rows 1 and 3 were checked, so row 2 remains.
    EXPECT_EQ(recordCount(kFile), 1);
    EXPECT_EQ(records()->topLevelItemCount(), 1);
}

} // namespace
