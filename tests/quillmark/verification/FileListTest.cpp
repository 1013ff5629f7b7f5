/*
 * Tests the entry window's file list and the parts tied to it against a real database. It covers
 * the load step with and without files, listing files in ID order and choosing one to show its
 * records and totals, and a total too large to compute. It also covers naming new files by the
 * clock, deleting a file with its records (asked, refused or failed), and keeping 全选 and the row
 * boxes in step. Last come the kept fields across reopening and opening the window modally from
 * the main window. Most tests add files and records first, then call openEntry, then chooseFile,
 * since the window reads the tables only when it loads or when a file is chosen.
 */
#include "tests/quillmark/verification/EntryFixture.h"

#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/shell/CommandWindowSetup.h"
#include "quillmark/shell/frmMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

namespace {

using entry_testing::EntryWindow;
using services::MessageAnswer;
using services::MessageIcon;

const QString kNoFiles = QStringLiteral("您还没有创建发票验旧文件，请创建!");
const QString kNoRecords = QStringLiteral("您还没有设置发票验旧信息，请设置!");
// Inputs that the tests expect to be enabled or disabled together, depending on whether a file is
// chosen.
const char* const kRecordInputs[] = {"cmdSave", "Commodify", "cmdDelete", "Check1", "Combofpzl", "Comboyjjg", "Comfpdm",
                                     "Txtbs", "Txtfs", "Txtqshm", "DTPicker1_0", "DTPicker1_1", "Txtsubamount", "Txtse"};

class FileList : public EntryWindow
{
protected:
    // True only when every listed input matches enabled and Txtjshm is disabled. Txtjshm must be
    // disabled whichever state is asked for.
    bool inputsEnabled(bool enabled)
    {
        for (const char* name : kRecordInputs)
            if (child<QWidget>(name)->isEnabled() != enabled)
                return false;
        return !box("Txtjshm")->isEnabled();
    }
};

TEST_F(FileList, LoadStepOnAnEmptyFileTable)
{
    // A leftover value, so the test can show that the load step resets SelIndex to −1.
    quillmark::SelIndex = 3; // left behind by another window
    openEntry();
    EXPECT_EQ(messageTexts(), QStringList{kNoFiles});
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("操作提示"));
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("录入发票验旧信息"));
    EXPECT_EQ(window()->size(), QSize(908, 563));
    EXPECT_EQ(window()->findChild<QLabel*>(QStringLiteral("Panel1"))->text(), QStringLiteral("就绪"));
    EXPECT_EQ(files()->topLevelItemCount(), 0);
    EXPECT_EQ(records()->topLevelItemCount(), 0);
    EXPECT_EQ(records()->columnCount(), 12);
    // With no file chosen, every record input starts disabled, while new, export and print stay
    // usable.
    EXPECT_TRUE(inputsEnabled(false));
    EXPECT_TRUE(button("cmdnew")->isEnabled() && button("Cmddcxml")->isEnabled() && button("Cmdprint")->isEnabled());
    EXPECT_EQ(quillmark::SelIndex, -1);
    // Drop-downs in table order, unselected; the taxpayer from the settings file; today in both pickers.
    EXPECT_EQ(list("Combofpzl")->count(), 2);
    EXPECT_EQ(list("Combofpzl")->itemText(0), QStringLiteral("普通发票"));
    EXPECT_EQ(list("Comfpdm")->itemText(1), QStringLiteral("144001100222"));
    EXPECT_EQ(list("Comboyjjg")->count(), 6);
    EXPECT_EQ(list("Comboyjjg")->itemText(5), QStringLiteral("90其他"));
    for (const char* name : {"Combofpzl", "Comboyjjg", "Comfpdm"})
        EXPECT_EQ(list(name)->currentIndex(), -1) << name;
    EXPECT_EQ(box("Txtqyname")->text(), QStringLiteral("某某商贸有限公司"));
    EXPECT_EQ(box("TxtCompanyName")->text(), QStringLiteral("王五"));
    EXPECT_EQ(child<QDateEdit>("DTPicker1_1")->date(), entry_testing::kToday);

    messages.clear();
    // Delete with no file selected only warns and asks nothing.
    button("cmdDel")->click();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("您还没有选择要删除的发票验旧文件名！")});

    // The type code the export asks for.
    EXPECT_EQ(window()->cxfpzldm(QStringLiteral("定额发票")), QStringLiteral("02"));
    EXPECT_EQ(window()->cxfpzldm(QStringLiteral("没有的种类")), QString());
    // The load step leaves the shared recordset closed.
    EXPECT_FALSE(quillmark::SharedRecordset->isOpen());
}

TEST_F(FileList, LoadStepListsTheFilesInIdOrderAndChoosingOneShowsItsRecordsAndTotals)
{
    // The files are added out of name order. The list follows insertion (ID) order, so
    // "20140301080000" comes first.
    addFile(QStringLiteral("20140301080000"));
    addFile(QStringLiteral("20140201080000"));
    addRecord(QStringLiteral("20140201080000"), QStringLiteral("10"), 100.5, QStringLiteral("123"));
    addRecord(QStringLiteral("20140201080000"), QStringLiteral("15"), 0.0);
    addRecord(QStringLiteral("20140301080000"), QStringLiteral("7"), 1.0);
    openEntry();
    EXPECT_TRUE(messageTexts().isEmpty());
    ASSERT_EQ(files()->topLevelItemCount(), 2);
    EXPECT_EQ(files()->topLevelItem(0)->text(0), QStringLiteral("20140301080000"));
    EXPECT_EQ(files()->headerItem()->text(0), QStringLiteral("发票验旧文件名"));

    chooseFile(QStringLiteral("20140201080000"));
    EXPECT_EQ(quillmark::keptFields<quillmark::FrmfpxxlrFields>().CurFileName, QStringLiteral("20140201080000"));
    // SelIndex counts from 1, so the second file in the list is 2.
    EXPECT_EQ(quillmark::SelIndex, 2);
    EXPECT_TRUE(inputsEnabled(true));
    ASSERT_EQ(records()->topLevelItemCount(), 2);
    EXPECT_EQ(rowTexts(0), (QStringList{"1", "普通发票", "10正常填开", "144001100111", "1", "10", "00000123", "00000099",
                                        "2014-03-01", "2014-03-05", "100.50", "0.00"}));
    EXPECT_EQ(records()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // The count total is 10 + 15 = 25 copies. The amount total is 100.5 + 0 = 100.50.
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("25"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("100.50"));

    // A negative amount lowers the total; a file without records says so and shows empty totals.
    addRecord(QStringLiteral("20140201080000"), QStringLiteral("1"), -0.6);
    // The file is chosen again to recompute the totals, which now read 100.5 + 0 − 0.6 = 99.90.
    chooseFile(QStringLiteral("20140201080000"));
    EXPECT_EQ(box("Txtyye")->text(), QStringLiteral("99.90"));
    addFile(QStringLiteral("20140401080000"));
    // The window is closed and reopened so the new, empty file appears in the list.
    shell_testing::destroyOpenWindows();
    openEntry();
    chooseFile(QStringLiteral("20140401080000"));
    EXPECT_EQ(messageTexts(), QStringList{kNoRecords});
    EXPECT_EQ(records()->topLevelItemCount(), 0);
    EXPECT_EQ(records()->headerItem()->text(11), QStringLiteral("税额"));
    EXPECT_EQ(box("Txtzzs")->text(), QString());
    // A chosen file with no records still enables the inputs, so the first record can be entered.
    EXPECT_TRUE(inputsEnabled(true));
}

TEST_F(FileList, AnAmountTotalBeyondTheRangeIsRefusedNotShownNorPrinted)
{
    const QString file = QStringLiteral("20140201080000");
    addFile(file);
    // Each amount is shown in full on its own row, but the sum of 93 of them is refused: the total
    // box stays empty and a message appears.
    for (int i = 0; i < 93; ++i) // the entry window's largest amount, 93 times
        addRecord(file, QStringLiteral("1"), 9999999999999.99, QString::number(100 * i + 1));
    openEntry();
    chooseFile(file);
    ASSERT_EQ(records()->topLevelItemCount(), 93);
    EXPECT_EQ(rowTexts(92).at(10), QStringLiteral("9999999999999.99"));
    EXPECT_EQ(box("Txtzzs")->text(), QStringLiteral("93"));
    EXPECT_EQ(box("Txtyye")->text(), QString());
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("金额合计超出可计算的范围，不能显示合计金额！")});

    messages.clear();
    button("Cmdprint")->click();
    // Print runs the same range check and refuses with its own message.
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("金额合计超出可计算的范围，无法进行打印！")});
}

TEST_F(FileList, NewFileIsNamedByTheClockComesLastAndIsSelected)
{
    addFile(QStringLiteral("20140101000000"));
    openEntry();
    // newFileAt names the file from the given time as year, month, day, hour, minute and second,
    // so 2014-04-20 09:05:07 becomes "20140420090507". The new file goes last and becomes the
    // current, focused item.
    newFileAt(QDateTime(QDate(2014, 4, 20), QTime(9, 5, 7)));
    EXPECT_TRUE(messageTexts().isEmpty());
    ASSERT_EQ(files()->topLevelItemCount(), 2);
    EXPECT_EQ(files()->topLevelItem(1)->text(0), QStringLiteral("20140420090507"));
    EXPECT_EQ(files()->currentItem(), files()->topLevelItem(1));
    EXPECT_TRUE(files()->hasFocus());
    EXPECT_EQ(quillmark::keptFields<quillmark::FrmfpxxlrFields>().CurFileName, QStringLiteral("20140420090507"));
    EXPECT_EQ(quillmark::SelIndex, 2);
    EXPECT_TRUE(inputsEnabled(true));
    EXPECT_EQ(records()->columnCount(), 12);
    EXPECT_EQ(records()->headerItem()->text(0), QStringLiteral("编号"));
    EXPECT_EQ(box("Txtzzs")->text(), QString());
    EXPECT_EQ(box("Txtyye")->text(), QString());

    // Afternoon hours are 24-hour; the same second again adds nothing and says so.
    newFileAt(QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(files()->topLevelItem(2)->text(0), QStringLiteral("20141231235959"));
    // A second new file in the same second would repeat the name. It is refused with a message,
    // and neither the list nor the table grows.
    newFileAt(QDateTime(QDate(2014, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("该发票验旧文件名已存在，请稍后再新建！")});
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("提示"));
    EXPECT_EQ(files()->topLevelItemCount(), 3);
    EXPECT_EQ(query(QStringLiteral("SELECT ID FROM YJWJM")).size(), 3);
}

TEST_F(FileList, TheDatabaseRefusesASecondFileOfTheSameName)
{
    addFile(QStringLiteral("20140420101112"));
    // The table itself keeps file names unique, so a direct second insert throws.
    EXPECT_ANY_THROW(addFile(QStringLiteral("20140420101112")));
}

TEST_F(FileList, FileDeleteAsksAndDeletesTheFileWithItsRecordsOnYes)
{
    addFile(QStringLiteral("20140301080000"));
    addFile(QStringLiteral("20140302080000"));
    addRecord(QStringLiteral("20140301080000"), QStringLiteral("10"), 1.0);
    addRecord(QStringLiteral("20140302080000"), QStringLiteral("10"), 1.0);
    openEntry();
    chooseFile(QStringLiteral("20140301080000"));

    // Answering No leaves the file, its record and the shown record list as they were.
    messages.answerNext(MessageAnswer::No);
    button("cmdDel")->click();
    ASSERT_EQ(messages.messages().size(), 1);
    // The question names the chosen file and ends with a newline.
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确定要删除发票验旧文件名为：20140301080000 的记录吗?\n"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("操作提示"));
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Question);
    EXPECT_EQ(files()->topLevelItemCount(), 2);
    EXPECT_EQ(recordCount(QStringLiteral("20140301080000")), 1);
    EXPECT_EQ(records()->topLevelItemCount(), 1);

    messages.answerNext(MessageAnswer::Yes);
    button("cmdDel")->click();
    ASSERT_EQ(files()->topLevelItemCount(), 1);
    EXPECT_EQ(files()->topLevelItem(0)->text(0), QStringLiteral("20140302080000"));
    // Yes removes the file row and its records. The other file's record stays.
    EXPECT_EQ(recordCount(QStringLiteral("20140301080000")), 0);
    EXPECT_EQ(recordCount(QStringLiteral("20140302080000")), 1);
    EXPECT_EQ(query(QStringLiteral("SELECT ID FROM YJWJM")).size(), 1);
    EXPECT_EQ(records()->topLevelItemCount(), 0);
    EXPECT_EQ(box("Txtzzs")->text(), QString());
    // With no file left selected, the inputs are disabled again and SelIndex goes back to −1.
    EXPECT_TRUE(inputsEnabled(false));
    EXPECT_EQ(quillmark::SelIndex, -1);
}

TEST_F(FileList, AFailedFileDeleteKeepsFileAndRecordsAndTheWindowUsable)
{
    addFile(QStringLiteral("20140301080000"));
    addRecord(QStringLiteral("20140301080000"), QStringLiteral("10"), 1.0);
    // A trigger makes every delete on Invoice fail, so the file delete fails partway.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Invoice BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    openEntry();
    chooseFile(QStringLiteral("20140301080000"));
    messages.answerNext(MessageAnswer::Yes);
    button("cmdDel")->click();
    // Two messages come up: the question, then the error.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Critical);
    // The file row survives as well as its record, so the failed delete removes neither.
    EXPECT_EQ(query(QStringLiteral("SELECT ID FROM YJWJM")).size(), 1);
    EXPECT_EQ(recordCount(QStringLiteral("20140301080000")), 1);
    EXPECT_EQ(files()->topLevelItemCount(), 1);
    EXPECT_TRUE(window()->isEnabled());
    // The failure is reported without ending the program or disabling the window.
    EXPECT_TRUE(programEnds.empty());
}

TEST_F(FileList, SelectAllAndTheRowBoxesStayInStep)
{
    addFile(QStringLiteral("20140301080000"));
    for (int i = 1; i <= 3; ++i)
        addRecord(QStringLiteral("20140301080000"), QString::number(i), 1.0, QStringLiteral("0000000%1").arg(i));
    openEntry();
    chooseFile(QStringLiteral("20140301080000"));
    const auto checked = [this] {
        QList<bool> states;
        for (int i = 0; i < records()->topLevelItemCount(); ++i)
            states << (records()->topLevelItem(i)->checkState(0) == Qt::Checked);
        return states;
    };
    selectAll()->click();
    EXPECT_EQ(checked(), (QList<bool>{true, true, true}));
    EXPECT_TRUE(window()->isEnabled());

    // Unchecking one row box clears 全选 and makes that row current. CheckedRow counts from 1, so it
    // is 2.
    clickRecordBox(1);
    EXPECT_EQ(checked(), (QList<bool>{true, false, true}));
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_EQ(records()->currentItem(), records()->topLevelItem(1));
    EXPECT_EQ(quillmark::keptFields<quillmark::FrmfpxxlrFields>().CheckedRow, 2);
    // A box click is no record click: the inputs stay empty.
    EXPECT_EQ(box("Txtfs")->text(), QString());
    // A box click does not count as a record click: SelRow stays below 1 and the inputs stay
    // empty.
    EXPECT_LT(quillmark::keptFields<quillmark::FrmfpxxlrFields>().SelRow, 1);

    // Checking the last unchecked box sets 全选 again.
    clickRecordBox(1);
    EXPECT_TRUE(selectAll()->isChecked());
    EXPECT_EQ(checked(), (QList<bool>{true, true, true}));
    selectAll()->click();
    EXPECT_EQ(checked(), (QList<bool>{false, false, false}));

    // Rebuilding the list unchecks 全选 without touching rows.
    selectAll()->click();
    // Rebuilding the list by choosing the file again clears 全选, and the new rows start unchecked.
    chooseFile(QStringLiteral("20140301080000"));
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_EQ(checked(), (QList<bool>{false, false, false}));
}

TEST_F(FileList, KeptFieldsSurviveReopeningAndTheLoadStepResetsOnlyTheFileSelection)
{
    addFile(QStringLiteral("20140301080000"));
    addRecord(QStringLiteral("20140301080000"), QStringLiteral("10"), 1.0);
    openEntry();
    chooseFile(QStringLiteral("20140301080000"));
    clickRecord(0);
    EXPECT_EQ(quillmark::keptFields<quillmark::FrmfpxxlrFields>().SelRow, 1);
    button("cmdExit")->click();
    // Posted deferred deletes are run now, so the closed window is destroyed and leaves the
    // registry.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(quillmark::WindowRegistry::instance().count(), 0);
    openEntry();
    const quillmark::FrmfpxxlrFields& kept = quillmark::keptFields<quillmark::FrmfpxxlrFields>();
    // File name, selected row and original row live in the kept fields, so they outlast the closed
    // window.
    EXPECT_EQ(kept.CurFileName, QStringLiteral("20140301080000"));
    EXPECT_EQ(kept.SelRow, 1);
    EXPECT_EQ(kept.OrigRow.FS, QStringLiteral("10"));
    // The load step resets only the file selection. With no file chosen, save is disabled again.
    EXPECT_EQ(quillmark::SelIndex, -1);
    EXPECT_FALSE(button("cmdSave")->isEnabled());
}

TEST_F(FileList, MenuEntryAndToolbarButtonFiveOpenTheWindowModally)
{
    quillmark::registerCommandWindows();
    auto* main = quillmark::openWindow<quillmark::frmMain>();
    main->ApplyUserRights({true, true, true});
    main->show();
    // The same check runs twice, once through the menu action and once through toolbar button 5.
    for (const bool byToolbar : {false, true}) {
        QString opened;
        bool mainEnabled = true;
        // duringModal runs the first callback, then hands the modal window to the second one,
        // which records its class and whether the main window is disabled before closing it.
        shell_testing::duringModal(
            [&] {
                if (byToolbar)
                    main->runToolbarButton(5);
                else
                    main->findChild<QAction*>(QStringLiteral("mnuLRFPYJXX"))->trigger();
            },
            [&](QWidget* modal) {
                opened = QString::fromLatin1(modal->metaObject()->className());
                mainEnabled = main->isEnabled();
                modal->close();
            });
        EXPECT_EQ(opened, QStringLiteral("quillmark::Frmfpxxlr")) << byToolbar;
        EXPECT_FALSE(mainEnabled);
        EXPECT_TRUE(main->isEnabled());
        // Destroys the closed window before the second round opens a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
