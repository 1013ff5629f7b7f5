/*
 * Tests the three code table editors: frmfpzlsz on table FPZL, frmfpdmsz on FPDM and frmfpyjjg on
 * YJJG. Each is driven through controls found by object name: the list lvwTable, the boxes
 * txtTable and, for invoice types only, Txtfpzlmc, the buttons cmdSave, Commodify and cmdDelete,
 * and the select-all box Check1. The fixture maps each Kind to its window and table, seeds rows
 * with execute, and reads them back ordered by ID through its own connection. The scripted
 * messages record every message and give the answers to questions. quillmark::SelIndex is read as
 * the 1-based selected row, and -1 means none.
 */
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "quillmark/admin/frmfpdmsz.h"
#include "quillmark/admin/frmfpyjjg.h"
#include "quillmark/admin/frmfpzlsz.h"
#include "quillmark/common/Blanks.h"
#include "quillmark/common/WindowRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>
#include <functional>

namespace {

using admin_testing::box;
using admin_testing::child;
using admin_testing::click;
using admin_testing::listColumn;
using services::MessageAnswer;
using services::MessageIcon;

// Twenty Han characters is the longest type name accepted. Forty ASCII letters also pass and 21
// Han characters are refused, so each Han character counts as two against 40.
const QString k20Han = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");

enum class Kind { Types, Codes, Results };

class CodeTables : public admin_testing::AdminFixture
{
protected:
    // Waits for the editor to be active so the focus checks after each action mean something.
    QDialog* open(Kind kind)
    {
        QDialog* window = nullptr;
        switch (kind) {
        case Kind::Types: window = quillmark::openWindow<quillmark::frmfpzlsz>(); break;
        case Kind::Codes: window = quillmark::openWindow<quillmark::frmfpdmsz>(); break;
        case Kind::Results: window = quillmark::openWindow<quillmark::frmfpyjjg>(); break;
        }
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    // In each table the name column has the table's own name, so one string serves both.
    static QString table(Kind kind)
    {
        return kind == Kind::Types ? QStringLiteral("FPZL") : kind == Kind::Codes ? QStringLiteral("FPDM") : QStringLiteral("YJJG");
    }
    void addRows(Kind kind, const QStringList& values)
    {
        for (const QString& value : values) {
            // FPZLDM takes the value's last two characters. For the two-character values used
            // here, the code column equals the name.
            if (kind == Kind::Types)
                execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES (?, ?)"), {value, value.right(2)});
            else
                execute(QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(table(kind)), {value});
        }
    }
    QStringList stored(Kind kind) const
    {
        // ORDER BY ID gives the rows in insertion order unless IDs were set by hand.
        return column(QStringLiteral("SELECT %1 FROM %1 ORDER BY ID").arg(table(kind)));
    }
    static QTreeWidget* list(QDialog* window) { return child<QTreeWidget>(window, "lvwTable"); }
    static QCheckBox* selectAll(QDialog* window) { return child<QCheckBox>(window, "Check1"); }
    static void check(QDialog* window, int row, bool checked)
    {
        // Sets the check state directly rather than by clicking, so the editor sees no row click.
        list(window)->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    static void clickRow(QDialog* window, int row)
    {
        // Emits the list's own itemClicked on column 1, as the editor's row-click handler receives
        // it, without a mouse position.
        emit list(window)->itemClicked(list(window)->topLevelItem(row), 1);
    }
    static QList<bool> rowChecks(QDialog* window)
    {
        QList<bool> checks;
        for (int row = 0; row < list(window)->topLevelItemCount(); ++row)
            checks.append(list(window)->topLevelItem(row)->checkState(0) == Qt::Checked);
        return checks;
    }
};

// The empty-table message comes while the editor loads, before it is shown: it opens over the
// window the user sees, the editor's parent.
TEST_F(CodeTables, TheEmptyTableMessageOpensOverTheVisibleParent)
{
    QWidget mainWindow;
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    // Each editor finds its table empty while loading, so three messages arrive before any editor
    // is shown. Each must be owned by mainWindow.
    quillmark::openWindow<quillmark::frmfpzlsz>(&mainWindow);
    quillmark::openWindow<quillmark::frmfpdmsz>(&mainWindow);
    quillmark::openWindow<quillmark::frmfpyjjg>(&mainWindow);
    ASSERT_EQ(messages.messages().size(), 3);
    for (const testing_support::RecordedMessage& message : messages.messages())
        EXPECT_EQ(message.owner, &mainWindow) << message.text.toStdString();
    // The editors were never shown or closed, so they are destroyed here.
    shell_testing::destroyOpenWindows();
}

TEST_F(CodeTables, LoadShowsTheRowsByIdAndTellsAboutAnEmptyTable)
{
    QDialog* types = open(Kind::Types);
    EXPECT_EQ(types->windowTitle(), QStringLiteral("发票种类设置"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("您还没有设置发票种类信息!")});
    EXPECT_EQ(messages.messages().first().title, QStringLiteral("操作提示"));
    EXPECT_EQ(list(types)->topLevelItemCount(), 0);
    // On an empty table the editor puts the focus in the type name box.
    EXPECT_EQ(QApplication::focusWidget(), box(types, "Txtfpzlmc"));
    messages.clear();
    quillmark::SelIndex = 3; // left by another window
    // A SelIndex left over from another window is not taken as a selection: only the modify click
    // is answered, with its not-selected message.
    click(types, "Commodify");
    click(types, "cmdDelete");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("您还没有选择要修改的发票种类代码！")});
    shell_testing::destroyOpenWindows();

    // IDs are inserted out of order, 5 then 2, and the list shows them by ID, 2 first.
    execute(QStringLiteral("INSERT INTO FPDM (ID, FPDM) VALUES (5, '544001')"));
    execute(QStringLiteral("INSERT INTO FPDM (ID, FPDM) VALUES (2, '244001')"));
    QDialog* codes = open(Kind::Codes);
    EXPECT_EQ(codes->windowTitle(), QStringLiteral("发票代码设置"));
    EXPECT_EQ(list(codes)->headerItem()->text(1), QStringLiteral("发票代码"));
    EXPECT_EQ(listColumn(list(codes), 0), (QStringList{"2", "5"}));
    EXPECT_EQ(listColumn(list(codes), 1), (QStringList{"244001", "544001"}));
    // The invoice code editor has no type name box.
    EXPECT_EQ(codes->findChild<QLineEdit*>(QStringLiteral("Txtfpzlmc")), nullptr);
    // Loading an editor resets the shared selection to none.
    EXPECT_EQ(quillmark::SelIndex, -1);
}

struct InputCase
{
    Kind kind;
    QString name; // the type name box (invoice types only)
    QString value;
    QString message; // "" when accepted
    // Object name of the box expected to hold the focus afterwards.
    const char* focus;
    bool selected;   // the box's whole text is selected
    QString shown;   // the box's text afterwards
};

TEST_F(CodeTables, AddChecksTheInputInOrder)
{
    const QString added = QStringLiteral("信息添加成功");
    // Cases follow the editors' order of checks: an empty name, a too-long name, an empty code, a
    // too-long code, then accepted input. Blanks are trimmed before checking. For example, five
    // Han characters exceed the code's limit of 8 and " 12a " is refused as "12a", while "12.50"
    // counts as a number.
    const std::vector<InputCase> cases = {
        {Kind::Types, QStringLiteral("   "), QStringLiteral("01"), QStringLiteral("请输入发票种类名称!"), "Txtfpzlmc", false, ""},
        {Kind::Types, k20Han + QStringLiteral("一"), QStringLiteral("01"),
         QStringLiteral("发票种类名称最多为40个字符或20个汉字，请检查后重新输入！"), "Txtfpzlmc", true, k20Han + QStringLiteral("一")},
        {Kind::Types, QStringLiteral(" 普通 "), QStringLiteral("  "), QStringLiteral("请输入发票种类代码!"), "txtTable", false, ""},
        {Kind::Types, QStringLiteral("普通"), QStringLiteral("一二三四五"), QStringLiteral("发票种类代码最多为8个字符，请检查后重新输入！"),
         "txtTable", true, QStringLiteral("一二三四五")},
        {Kind::Types, k20Han, QStringLiteral("01"), added, "Txtfpzlmc", false, ""},
        {Kind::Types, QString(40, u'a'), QStringLiteral("02"), added, "Txtfpzlmc", false, ""},
        {Kind::Codes, {}, QStringLiteral(" "), QStringLiteral("请输入发票代码!"), "txtTable", false, ""},
        {Kind::Codes, {}, QStringLiteral(" 12a "), QStringLiteral("发票代码必须为数字，请重新输入!"), "txtTable", true, "12a"},
        {Kind::Codes, {}, QStringLiteral("12.50"), added, "txtTable", false, ""},
        {Kind::Results, {}, QStringLiteral("一二三四五六七八九十一"),
         QStringLiteral("验旧结果最多为20个字符或10个汉字，请检查后重新输入！"), "txtTable", true, QStringLiteral("一二三四五六七八九十一")},
        {Kind::Results, {}, QStringLiteral(" 一二三四五六七八九十 "), added, "txtTable", false, ""},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.value.toStdString());
        QDialog* window = open(c.kind);
        messages.clear();
        if (c.kind == Kind::Types)
            box(window, "Txtfpzlmc")->setText(c.name);
        box(window, "txtTable")->setText(c.value);
        click(window, "cmdSave");
        EXPECT_EQ(messages.lastText(), c.message);
        // A refusal leaves the focus in the offending box with all its text selected, and trimmed
        // when it is not blank. An accepted add clears the boxes and puts the focus back in the
        // first box.
        QLineEdit* focus = box(window, c.focus);
        EXPECT_EQ(QApplication::focusWidget(), focus);
        EXPECT_EQ(focus->hasSelectedText() && focus->selectedText() == focus->text(), c.selected);
        EXPECT_EQ(focus->text(), c.shown);
        // The trimmed text is stored exactly when the add was accepted.
        EXPECT_EQ(stored(c.kind).contains(quillmark::trimBlanks(c.kind == Kind::Types ? c.name : c.value)), c.message == added);
        shell_testing::destroyOpenWindows();
    }
    // Only the two accepted type names were stored, in order. The accepted result was stored
    // without its surrounding blanks.
    EXPECT_EQ(column(QStringLiteral("SELECT FPZL FROM FPZL ORDER BY ID")), (QStringList{k20Han, QString(40, u'a')}));
    EXPECT_EQ(stored(Kind::Results), QStringList{QStringLiteral("一二三四五六七八九十")});
}

TEST_F(CodeTables, DuplicatesAreRefusedAcrossCaseAndHostileTextIsStoredAsTyped)
{
    // "a_c%" holds pattern wildcards, so accepting "abcd" below shows that the duplicate check is
    // not a pattern match.
    execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('Normal', '01'), ('a_c%', '02')"));
    const QString duplicate = QStringLiteral("您不能添加两条名称相同或者代码相同的发票种类！");
    struct Case { QString name, code; bool accepted; };
    const std::vector<Case> cases = {
        {QStringLiteral("NORMAL"), QStringLiteral("03"), false},  // name equal but for case
        {QStringLiteral("新类"), QStringLiteral("01"), false},      // code equal
        {QStringLiteral("abcd"), QStringLiteral("04"), true},      // would match a_c% as a pattern
        {QStringLiteral("O'Brien <b>x</b>"), QStringLiteral("05"), true},
        {QStringLiteral("o'brien <B>X</B>"), QStringLiteral("06"), false},
    };
    QDialog* window = open(Kind::Types);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        messages.clear();
        box(window, "Txtfpzlmc")->setText(c.name);
        box(window, "txtTable")->setText(c.code);
        click(window, "cmdSave");
        EXPECT_EQ(messages.lastText(), c.accepted ? QStringLiteral("信息添加成功") : duplicate);
        // Both boxes are emptied after every save, whether accepted or refused.
        EXPECT_EQ(box(window, "Txtfpzlmc")->text(), QString());
        EXPECT_EQ(box(window, "txtTable")->text(), QString());
        EXPECT_EQ(quillmark::SelIndex, -1);
    }
    // Accepted names appear in the list exactly as typed, quote and markup included.
    EXPECT_EQ(listColumn(list(window), 1),
              (QStringList{"Normal", "a_c%", "abcd", QStringLiteral("O'Brien <b>x</b>")}));

    // The same text found again for an invoice code, compared as typed.
    QDialog* codes = open(Kind::Codes);
    shell_testing::destroyOpenWindows();
    // Rows added behind the editor's back only show once the editor is opened again.
    addRows(Kind::Codes, {QStringLiteral("1'2")});
    codes = open(Kind::Codes);
    messages.clear();
    box(codes, "txtTable")->setText(QStringLiteral("1'2"));
    click(codes, "cmdSave");
    // The quote makes the code non-numeric, so the number check answers before the duplicate rule
    // is reached.
    EXPECT_EQ(messages.lastText(), QStringLiteral("发票代码必须为数字，请重新输入!"));
    addRows(Kind::Results, {QStringLiteral("作废'单")});
    QDialog* results = open(Kind::Results);
    box(results, "txtTable")->setText(QStringLiteral("作废'单"));
    click(results, "cmdSave");
    // A result with a quote is found as a duplicate of the identical stored text.
    EXPECT_EQ(messages.lastText(), QStringLiteral("您不能添加两条相同的验旧结果！"));
}

TEST_F(CodeTables, ModifyFollowsEachEditorsDuplicateRule)
{
    execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES ('甲', '01'), ('乙', '02')"));
    addRows(Kind::Codes, {QStringLiteral("100"), QStringLiteral("200")});

    QDialog* types = open(Kind::Types);
    // The first row gives SelIndex 1 and fills the boxes with that row's values.
    clickRow(types, 0);
    EXPECT_EQ(quillmark::SelIndex, 1);
    EXPECT_EQ(box(types, "Txtfpzlmc")->text(), QStringLiteral("甲"));
    messages.clear();
    click(types, "Commodify"); // unchanged: passes for invoice types
    EXPECT_EQ(messages.lastText(), QStringLiteral("信息修改成功"));
    // Each modify, accepted or not, is followed by a fresh row click, as SelIndex goes back to -1.
    EXPECT_EQ(quillmark::SelIndex, -1);
    clickRow(types, 0);
    // Renaming the first row to the second row's name collides with that row.
    box(types, "Txtfpzlmc")->setText(QStringLiteral("乙"));
    click(types, "Commodify");
    EXPECT_EQ(messages.lastText(), QStringLiteral("您不能添加两条名称相同或者代码相同的发票种类！"));
    clickRow(types, 1);
    // The name is trimmed before storing, so the row stores it without the blanks.
    box(types, "Txtfpzlmc")->setText(QStringLiteral(" 丙 "));
    click(types, "Commodify");
    EXPECT_EQ(messages.lastText(), QStringLiteral("信息修改成功"));
    EXPECT_EQ(column(QStringLiteral("SELECT FPZL FROM FPZL ORDER BY ID")), (QStringList{QStringLiteral("甲"), QStringLiteral("丙")}));
    shell_testing::destroyOpenWindows();

    QDialog* codes = open(Kind::Codes);
    clickRow(codes, 1);
    messages.clear();
    click(codes, "Commodify"); // unchanged: refused for invoice codes
    EXPECT_EQ(messages.lastText(), QStringLiteral("您不能添加两条相同的发票代码！"));

    // A row deleted meanwhile: no success, and the list no longer shows it.
    clickRow(codes, 1);
    box(codes, "txtTable")->setText(QStringLiteral("300"));
    // The selected row is deleted outside the editor, so the modify fails with an error message
    // and the list is reloaded from the table.
    execute(QStringLiteral("DELETE FROM FPDM WHERE FPDM = '200'"));
    click(codes, "Commodify");
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Critical);
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
    EXPECT_EQ(listColumn(list(codes), 1), QStringList{"100"});
    EXPECT_EQ(stored(Kind::Codes), QStringList{"100"});
}

TEST_F(CodeTables, SelectAllStaysInStepWithTheRows)
{
    addRows(Kind::Codes, {"1", "2", "3"});
    QDialog* window = open(Kind::Codes);
    // Checking every row one by one ticks the select-all box, and the current item follows the
    // last row checked.
    for (int row = 0; row < 3; ++row)
        check(window, row, true);
    EXPECT_TRUE(selectAll(window)->isChecked());
    EXPECT_EQ(list(window)->currentItem(), list(window)->topLevelItem(2));
    EXPECT_EQ(box(window, "txtTable")->text(), QString()); // a check box is no row click

    // Unchecking one row clears select-all but leaves the other rows checked.
    check(window, 1, false);
    EXPECT_FALSE(selectAll(window)->isChecked());
    EXPECT_EQ(rowChecks(window), (QList<bool>{true, false, true}));

    // A click on select-all checks every row, and a second click clears them all. The window stays
    // enabled throughout.
    selectAll(window)->click();
    EXPECT_EQ(rowChecks(window), (QList<bool>{true, true, true}));
    EXPECT_TRUE(window->isEnabled());
    selectAll(window)->click();
    EXPECT_EQ(rowChecks(window), (QList<bool>{false, false, false}));
}

TEST_F(CodeTables, DeleteRemovesCheckedRowsOrEverything)
{
    const QStringList six = {"11", "22", "33", "44", "55", "66"};
    for (const Kind kind : {Kind::Types, Kind::Codes, Kind::Results}) {
        SCOPED_TRACE(table(kind).toStdString());
        addRows(kind, six);
        QDialog* window = open(kind);
        messages.clear();
        // With nothing checked, delete only gives the nothing-selected message.
        click(window, "cmdDelete");
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("您还没有选择要删除的")));
        check(window, 1, true);
        check(window, 4, true);
        // A No answer to the confirmation deletes nothing.
        messages.answerNext(MessageAnswer::No);
        click(window, "cmdDelete");
        EXPECT_EQ(stored(kind).size(), 6);
        messages.answerNext(MessageAnswer::Yes);
        // Rows 1 and 4 (0-based), "22" and "55", are deleted, leaving the four below.
        click(window, "cmdDelete");
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("您确定要删除")));
        EXPECT_EQ(messages.messages().last().icon, MessageIcon::Question);
        const QStringList left = {"11", "33", "44", "66"};
        EXPECT_EQ(stored(kind), left);
        // The invoice type list shows the code in column 2; the other editors show their value in
        // column 1.
        EXPECT_EQ(listColumn(list(window), kind == Kind::Types ? 2 : 1), left);
        EXPECT_EQ(quillmark::SelIndex, -1);

        // With select-all ticked, delete asks a different question and removes every row.
        selectAll(window)->click();
        messages.answerNext(MessageAnswer::Yes);
        click(window, "cmdDelete");
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("您确定要全部删除")));
        EXPECT_EQ(stored(kind), QStringList{});
        EXPECT_EQ(list(window)->topLevelItemCount(), 0);
        // An empty list disables delete and clears select-all. The next accepted add enables
        // delete again.
        EXPECT_FALSE(child<QWidget>(window, "cmdDelete")->isEnabled());
        EXPECT_FALSE(selectAll(window)->isChecked());
        box(window, "txtTable")->setText(QStringLiteral("77"));
        if (kind == Kind::Types)
            box(window, "Txtfpzlmc")->setText(QStringLiteral("77"));
        click(window, "cmdSave");
        EXPECT_TRUE(child<QWidget>(window, "cmdDelete")->isEnabled());
        shell_testing::destroyOpenWindows();
    }
}

// The editor is greyed out while it deletes: a click that reaches it after the delete's last pause
// is dropped before the editor takes input again.
TEST_F(CodeTables, AClickWhileRowsAreDeletedIsDropped)
{
    addRows(Kind::Codes, {"1", "2", "3"});
    QDialog* window = open(Kind::Codes);
    check(window, 0, true);
    check(window, 2, true);
    auto* add = child<QAbstractButton>(window, "cmdSave");
    // Posts a press and a release to the add button. Posted events wait in the queue until events
    // are next processed.
    const auto postClickOnAdd = [add] {
        const QPointF at = add->rect().center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(add, new QMouseEvent(type, at, add->mapToGlobal(at), Qt::LeftButton,
                                                             type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                             Qt::NoModifier));
    };
    // The list gets its kept rows back after the last pause of the delete.
    const QMetaObject::Connection atTheEnd =
        QObject::connect(list(window)->model(), &QAbstractItemModel::rowsInserted, add, postClickOnAdd);
    messages.clear();
    messages.answerNext(MessageAnswer::Yes);
    click(window, "cmdDelete");
    // Disconnected so that later reloads of the list post no more clicks.
    QObject::disconnect(atTheEnd);
    EXPECT_TRUE(window->isEnabled());
    // Processes the queued click now that the delete has returned. An add with an empty box would
    // give a message, so a single message shows the click was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString(); // the question only
    // Rows "1" and "3" were checked and deleted, and no row was added.
    EXPECT_EQ(stored(Kind::Codes), QStringList{"2"});
}

TEST_F(CodeTables, ACheckedRowThatCannotBeDeletedKeepsEveryRow)
{
    addRows(Kind::Codes, {"1", "2", "3", "4"});
    // The trigger aborts deleting the row "4", which is checked below.
    execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON FPDM WHEN OLD.FPDM = '4' BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    QDialog* window = open(Kind::Codes);
    check(window, 0, true);
    check(window, 3, true);
    messages.answerNext(MessageAnswer::Yes);
    // Rows "1" and "4" are checked. The failure on "4" keeps "1" as well, so the delete is all or
    // nothing.
    click(window, "cmdDelete");
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
    EXPECT_EQ(stored(Kind::Codes), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(listColumn(list(window), 1), (QStringList{"1", "2", "3", "4"}));
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(CodeTables, VerificationResultsKeepSelectAllButDeleteOnlyCheckedRows)
{
    addRows(Kind::Results, {QStringLiteral("正常"), QStringLiteral("作废")});
    QDialog* window = open(Kind::Results);
    // Select-all stays ticked after an add, although none of the reloaded rows is checked.
    selectAll(window)->click();
    box(window, "txtTable")->setText(QStringLiteral("红字"));
    click(window, "cmdSave");
    EXPECT_TRUE(selectAll(window)->isChecked());
    EXPECT_EQ(rowChecks(window), (QList<bool>{false, false, false}));

    // One ticked row under a stale select-all box deletes that row only.
    check(window, 2, true);
    messages.answerNext(MessageAnswer::Yes);
    click(window, "cmdDelete");
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确定要删除验旧结果信息吗？"));
    EXPECT_EQ(stored(Kind::Results), (QStringList{QStringLiteral("正常"), QStringLiteral("作废")}));

    // Any click in the list takes its selected row.
    list(window)->setCurrentItem(list(window)->topLevelItem(1));
    // The click lands near the bottom of the viewport, not on a row's text, and the editor still
    // takes the current row as its selection.
    QTest::mouseClick(list(window)->viewport(), Qt::LeftButton, {}, QPoint(5, list(window)->viewport()->height() - 3));
    EXPECT_EQ(quillmark::SelIndex, 2);
    EXPECT_EQ(box(window, "txtTable")->text(), QStringLiteral("作废"));
}

TEST_F(CodeTables, TypingFilterAndEnterMoveThroughTheBoxes)
{
    QDialog* window = open(Kind::Types);
    // The code box drops everything but digits, so "1a2-3" becomes "123". The name box accepts
    // letters and digits.
    QTest::keyClicks(box(window, "txtTable"), QStringLiteral("1a2-3"));
    EXPECT_EQ(box(window, "txtTable")->text(), QStringLiteral("123"));
    QTest::keyClicks(box(window, "Txtfpzlmc"), QStringLiteral("a1"));
    EXPECT_EQ(box(window, "Txtfpzlmc")->text(), QStringLiteral("a1"));
    box(window, "Txtfpzlmc")->setFocus();
    // Return moves from the name box to the code box with its text selected, and from the code box
    // to the add button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box(window, "txtTable"));
    EXPECT_EQ(box(window, "txtTable")->selectedText(), QStringLiteral("123"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(window, "cmdSave"));
}

} // namespace
