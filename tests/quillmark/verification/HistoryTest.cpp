// 历史验旧数据查询 driven by object name over a real database: the load step, the filters and their
// messages in order, the date range, paging 18 to a page, 清空, and the query kept across openings.
#include "platform/codepage/Gbk.h"
#include "platform/database/Connection.h"
#include "platform/database/Transaction.h"
#include "platform/services/Clock.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/shell/CommandWindowSetup.h"
#include "quillmark/verification/Frmfpyjcx.h"
#include "tests/quillmark/verification/OutputFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace quillmark;
using namespace output_testing;
using services::MessageIcon;

namespace {

// The fixed clock's date. Both pickers start on it, and ranges past it are refused.
const QDate kToday(2014, 4, 20);

// Field defaults for one Invoice row. zt "1" marks it exported, so a default row is found by the
// history query.
struct Record
{
    QString type = QStringLiteral("普通发票");
    QString result = QStringLiteral("10正常填开");
    QString code = QStringLiteral("144001100111");
    QString first = QStringLiteral("00000001");
    QString start = QStringLiteral("2014-03-05");
    QString end = QStringLiteral("2014-03-20");
    QVariant amount = 10.0;
    QString zt = QStringLiteral("1");
};

class History : public OutputFixture
{
protected:
    void SetUp() override
    {
        OutputFixture::SetUp();
        // Fixes the clock at kToday 10:00 and clears the kept fields, so no test inherits another
        // test's date or query.
        services::Clock::fix(QDateTime(kToday, QTime(10, 0)));
        keptFields<FrmfpyjcxFields>() = {};
    }
    void TearDown() override
    {
        services::Clock::fix(QDateTime());
        keptFields<FrmfpyjcxFields>() = {};
        OutputFixture::TearDown();
    }

    void add(const Record& r)
    {
        // BS and FS are fixed at 1 and 2, the first number is used as both FPQH and FPZH, and
        // every row goes to file 'f'.
        execute(QStringLiteral("INSERT INTO Invoice (FPZL, YJJG, FPDM, BS, FS, FPQH, FPZH, Dateqs, Datejz, KPJE, SE, WJM, ZT) "
                               "VALUES (?, ?, ?, 1, 2, ?, ?, ?, ?, ?, 0, 'f', ?)"),
                {r.type, r.result, r.code, r.first, r.first, r.start, r.end, r.amount, r.zt});
    }
    // count exported records on consecutive days of March, first numbers 1, 2, ...
    void addExported(int count, int firstNumber = 1)
    {
        for (int i = 0; i < count; ++i) {
            Record r;
            // Pads to eight digits, so firstNumber 100 with i 0 gives "00000100".
            r.first = QStringLiteral("%1").arg(firstNumber + i, 8, 10, QLatin1Char('0'));
            add(r);
        }
    }

    Frmfpyjcx* open()
    {
        m_window = openWindow<Frmfpyjcx>();
        m_window->show();
        m_window->activateWindow();
        // Makes the window the active one, so QApplication::focusWidget can show where a refused
        // query put the focus.
        QApplication::setActiveWindow(m_window);
        return m_window;
    }
    void closeWindow()
    {
        m_window->close();
        // Runs the deferred deletes so the window is gone before the next open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window = nullptr;
    }
    template <class W>
    W* child(const char* name) const
    {
        return m_window->findChild<W*>(QString::fromLatin1(name));
    }
    void press(const char* name) { child<QPushButton>(name)->click(); }
    // The boxes are named Check1_0 to Check1_3. The tests pair 0 with Combofpzl, 1 with Comboyjjg,
    // 2 with Comfpdm and 3 with the two pickers.
    void check(int box, bool on = true) { child<QCheckBox>(QStringLiteral("Check1_%1").arg(box).toLatin1())->setChecked(on); }
    void choose(const char* list, const QString& text)
    {
        auto* combo = child<QComboBox>(list);
        combo->setCurrentIndex(combo->findText(text));
    }
    void range(const QDate& first, const QDate& last)
    {
        // Checks the date box before setting the dates, since the pickers are enabled only while
        // it is checked.
        check(3);
        child<QDateEdit>("DTPicker1_0")->setDate(first);
        child<QDateEdit>("DTPicker1_1")->setDate(last);
    }
    QTreeWidget* list() const { return child<QTreeWidget>("lvwTable"); }
    // The running numbers of the rows shown.
    QStringList numbers() const
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(0);
        return out;
    }
    // Builds the running numbers "first" to "last" as text, so range(19, 21) gives "19", "20",
    // "21".
    static QStringList range(int first, int last)
    {
        QStringList out;
        for (int n = first; n <= last; ++n)
            out << QString::number(n);
        return out;
    }
    QStringList items(const char* combo) const
    {
        QStringList out;
        for (int i = 0; i < child<QComboBox>(combo)->count(); ++i)
            out << child<QComboBox>(combo)->itemText(i);
        return out;
    }
    FrmfpyjcxFields& kept() const { return keptFields<FrmfpyjcxFields>(); }
    // The list the window showed when it read a column with "select DISTINCT" (on the index, or by a
    // scan of the table as before the index existed): empty values left out, in code page 936 byte order.
    QStringList listByDistinct(const QString& column, bool indexed)
    {
        QStringList values;
        for (const QVariantList& row : query(QStringLiteral("select DISTINCT %1 from Invoice %2 ORDER BY %1 ASC ")
                                                      .arg(column, indexed ? QString() : QStringLiteral("NOT INDEXED")))) {
            const QString value = row[0].toString();
            if (!value.isEmpty())
                values << value;
        }
        // Sorts by code page 936 bytes, not by QString order.
        return gbk::sortedByCode(values);
    }

    Frmfpyjcx* m_window = nullptr;
};

TEST_F(History, loadFillsTheListsAndLeavesEveryFilterOff)
{
    // One type per row, covering a row with an empty zt, a row with empty type and code, and two
    // normal rows. The lists must include the row with the empty zt and must leave out the empty
    // values.
    add({.type = QStringLiteral("定额发票"), .code = QStringLiteral("244001100222"), .zt = QString()});
    add({.type = QStringLiteral("Ab发票"), .code = QStringLiteral("144001100111")});
    add({.type = QString(), .code = QString()}); // an issued-invoice row of the same table
    add({});
    open();
    EXPECT_EQ(child<QLabel>("Panel1")->text(), QStringLiteral("就绪"));
    // Distinct, without empty values, in code page 936 byte order (定 is B6A8, 普 C6D5), exported or not.
    EXPECT_EQ(items("Combofpzl"), (QStringList{QStringLiteral("Ab发票"), QStringLiteral("定额发票"), QStringLiteral("普通发票")}));
    EXPECT_EQ(items("Comfpdm"), (QStringList{QStringLiteral("144001100111"), QStringLiteral("244001100222")}));
    EXPECT_EQ(items("Comboyjjg").size(), 6);
    EXPECT_EQ(items("Comboyjjg").first(), QStringLiteral("10正常填开"));
    for (const char* name : {"Combofpzl", "Comboyjjg", "Comfpdm"}) {
        EXPECT_EQ(child<QComboBox>(name)->currentIndex(), -1) << name;
        EXPECT_FALSE(child<QComboBox>(name)->isEnabled()) << name;
    }
    for (const char* name : {"DTPicker1_0", "DTPicker1_1"}) {
        EXPECT_EQ(child<QDateEdit>(name)->date(), kToday) << name;
        EXPECT_FALSE(child<QDateEdit>(name)->isEnabled()) << name;
    }
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    ASSERT_EQ(list()->columnCount(), 12);
    EXPECT_EQ(list()->headerItem()->text(11), QStringLiteral("税额"));

    // A box enables its inputs while checked.
    check(3);
    EXPECT_TRUE(child<QDateEdit>("DTPicker1_1")->isEnabled());
    check(3, false);
    EXPECT_FALSE(child<QDateEdit>("DTPicker1_0")->isEnabled());
    check(0);
    EXPECT_TRUE(child<QComboBox>("Combofpzl")->isEnabled());
}

TEST_F(History, loadListsEqualWhatSelectDistinctGave)
{
    const QVariant null;
    struct Case
    {
        const char* name;
        // Each case refills Invoice. Row i gets values[i] as its type and values[size − 1 − i] as
        // its code.
        QVariantList values; // types in ID order; the codes are the same values in reverse order
    };
    std::vector<Case> cases{
        {"no rows", {}},
        {"only NULL and empty", {null, QString(""), null}},
        {"case variants, the last one differing in case", {"ab", "AB", "Ab", "x", "aB", "X"}},
        {"case variants in other orders", {"B", "b", "a", "A", "b", "zZ", "ZZ", "Zz"}},
        {"letters beyond ASCII keep their case", {"é", "É", "é", "Straße", "STRASSE"}},
        {"spaces, digits, numbers stored as text", {" ", "  ", "12", 12, 1.5, "1 2", "普通发票 ", "普通发票", null}},
        {"code page order and characters outside it", {"普通发票", "定额发票", "Ab发票", "😀", "€", "啊", "丂"}},
        {"groups spread over many rows", {}},
    };
    for (int i = 0; i < 300; ++i)
        cases.back().values << QStringList{"定额发票", "DE", "de", "dE", "", "144001100111"}[i % 6];

    for (const auto& [name, values] : cases) {
        SCOPED_TRACE(name);
        {
            database::Connection& connection = *SharedConnection;
            database::Transaction writing(connection);
            connection.execute(QStringLiteral("DELETE FROM Invoice"));
            for (qsizetype i = 0; i < values.size(); ++i)
                connection.execute(QStringLiteral("INSERT INTO Invoice (FPZL, FPDM) VALUES (?, ?)"),
                                   {values[i], values[values.size() - 1 - i]});
            writing.commit();
        }
        open();
        for (const auto& [list, column] : {std::pair{"Combofpzl", "FPZL"}, std::pair{"Comfpdm", "FPDM"}}) {
            // The indexed and scanned distinct lists must match each other, and the window's list
            // must match both.
            const QStringList distinct = listByDistinct(QString::fromLatin1(column), true);
            EXPECT_EQ(listByDistinct(QString::fromLatin1(column), false), distinct) << column;
            EXPECT_EQ(items(list), distinct) << column << ": " << distinct.join(QLatin1Char('|')).toStdString();
        }
        closeWindow();
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(History, loadListsAreReadBySeeksOnTheirIndexes)
{
    for (const auto& [column, index] : {std::pair{"FPZL", "InvoiceByType"}, std::pair{"FPDM", "InvoiceByCode"}}) {
        SCOPED_TRACE(column);
        int seeks = 0;
        // Every plan step on Invoice must seek a covering index. A step that scanned the table
        // would fail the startsWith check.
        for (const QVariantList& step : query(QStringLiteral("EXPLAIN QUERY PLAN ") + historyDistinctValuesSql(QString::fromLatin1(column)))) {
            const QString detail = step.last().toString();
            if (!detail.contains(QStringLiteral("TABLE Invoice")))
                continue;
            EXPECT_TRUE(detail.startsWith(QStringLiteral("SEARCH TABLE Invoice USING COVERING INDEX %1 (").arg(QLatin1String(index))))
                << detail.toStdString();
            ++seeks;
        }
        EXPECT_EQ(seeks, 2); // the first step and the recursive one
    }
}

TEST_F(History, refusedQueriesShowTheirMessageInOrderAndForgetTheQuery)
{
    addExported(2);
    open();
    check(2);
    // Pressing with the code box checked and no code chosen leaves a refusal in place before the
    // loop starts.
    press("cmdcx"); // the code box only: no code chosen
    const struct
    {
        std::function<void()> set;
        QString text;
        QString title;
        MessageIcon icon;
        const char* focus;
    } cases[] = {
        {[&] { check(0); }, QStringLiteral("请选择发票种类！"), QStringLiteral("提示"), MessageIcon::Warning, "Combofpzl"},
        {[&] { choose("Combofpzl", QStringLiteral("普通发票")); check(1); }, QStringLiteral("请选择验旧结果！"),
         QStringLiteral("提示"), MessageIcon::Warning, "Comboyjjg"},
        {[&] { choose("Comboyjjg", QStringLiteral("10正常填开")); }, QStringLiteral("请选择发票代码！"), QStringLiteral("提示"),
         MessageIcon::Warning, "Comfpdm"},
        {[&] { choose("Comfpdm", QStringLiteral("144001100111")); range(kToday, kToday.addDays(1)); },
         QStringLiteral("起止日期不能大于当前日期！"), QStringLiteral("警告"), MessageIcon::Warning, nullptr},
        {[&] { range(kToday, kToday.addDays(-1)); }, QStringLiteral("起始日期不能大于截止日期！"), QStringLiteral("提示"),
         MessageIcon::Information, "DTPicker1_0"},
        {[&] { range(QDate(2014, 4, 1), kToday); }, QStringLiteral("指定条件的历史验旧数据没有找到！"), QStringLiteral("查询"),
         MessageIcon::Warning, nullptr},
    };
    for (const auto& c : cases) {
        // A shown page first, so a refusal has something to forget.
        messages.clear();
        c.set();
        // A non-default page is set before the press, so the page kept after it shows whether the
        // query was forgotten.
        kept().m_intPage = 7;
        press("cmdcx");
        ASSERT_EQ(messages.texts(), QStringList{c.text});
        EXPECT_EQ(messages.messages()[0].title, c.title);
        EXPECT_EQ(messages.messages()[0].icon, c.icon);
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(c.focus)) << c.text.toStdString();
        }
        EXPECT_EQ(list()->topLevelItemCount(), 0);
        // A query that ran and found nothing keeps its SQL and page. Every other refusal clears
        // the SQL and resets the page to 1.
        const bool foundNothing = c.title == QStringLiteral("查询");
        EXPECT_EQ(kept().m_strSQL.isEmpty(), !foundNothing) << c.text.toStdString();
        EXPECT_EQ(kept().m_intPage, foundNothing ? 7 : 1) << c.text.toStdString();
    }
    // Every box checked and filled, a range of one day, today included: found.
    messages.clear();
    // Both exported rows end on 2014-03-20, so a one-day range on that date finds both.
    range(QDate(2014, 3, 20), QDate(2014, 3, 20));
    press("cmdcx");
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(numbers(), range(1, 2));
}

TEST_F(History, filtersSelectExportedRecordsInDateAndNumberOrder)
{
    add({.first = QStringLiteral("00000009"), .start = QStringLiteral("2014-03-05")});
    add({.type = QStringLiteral("定额发票"), .result = QStringLiteral("31红字发票"), .first = QStringLiteral("00000003"),
         .start = QStringLiteral("2014-03-05")});
    add({.code = QStringLiteral("244001100222"), .first = QStringLiteral("1234"), .start = QStringLiteral("2014-03-01"),
         .amount = 0});
    // Rows whose zt is empty or "0" are not exported and never appear.
    add({.first = QStringLiteral("00000001"), .zt = QString()}); // not exported
    add({.first = QStringLiteral("00000002"), .zt = QStringLiteral("0")});
    open();
    press("cmdcx");
    // The order is by start date, then by first number. The 2014-03-01 row comes first, then
    // 00000003 and 00000009 from 2014-03-05.
    ASSERT_EQ(numbers(), range(1, 3));
    // The stored first number "1234" is shown padded to eight digits, and the amount 0 is shown as
    // "0.00".
    EXPECT_EQ(list()->topLevelItem(0)->text(7), QStringLiteral("00001234"));
    EXPECT_EQ(list()->topLevelItem(0)->text(10), QStringLiteral("0.00"));
    EXPECT_EQ(list()->topLevelItem(0)->text(8), QStringLiteral("2014-03-01"));
    EXPECT_EQ(list()->topLevelItem(1)->text(7), QStringLiteral("00000003"));
    EXPECT_EQ(list()->topLevelItem(2)->text(7), QStringLiteral("00000009"));
    EXPECT_EQ(list()->topLevelItem(2)->text(10), QStringLiteral("10.00"));

    const struct
    {
        std::function<void()> set;
        QStringList firstNumbers;
    } cases[] = {
        {[&] { check(0); choose("Combofpzl", QStringLiteral("定额发票")); }, {QStringLiteral("00000003")}},
        {[&] { check(1); choose("Comboyjjg", QStringLiteral("10正常填开")); }, {QStringLiteral("00001234"), QStringLiteral("00000009")}},
        {[&] { check(2); choose("Comfpdm", QStringLiteral("244001100222")); }, {QStringLiteral("00001234")}},
    };
    for (const auto& c : cases) {
        // Each filter starts from a cleared form, so the cases never combine.
        press("cmdClear");
        c.set();
        press("cmdcx");
        QStringList firsts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            firsts << list()->topLevelItem(i)->text(7);
        EXPECT_EQ(firsts, c.firstNumbers);
    }
}

TEST_F(History, aRecordIsFoundWhenItsFirstOrLastDayLiesInTheRange)
{
    add({.start = QStringLiteral("2014-03-05"), .end = QStringLiteral("2014-03-20")});
    open();
    const struct
    {
        QDate first, last;
        bool found;
    } cases[] = {
        {{2014, 3, 1}, {2014, 3, 10}, true},   {{2014, 3, 20}, {2014, 3, 25}, true}, {{2014, 3, 10}, {2014, 3, 15}, false},
        {{2014, 3, 5}, {2014, 3, 5}, true},    {{2014, 3, 21}, kToday, false},
    };
    for (const auto& c : cases) {
        messages.clear();
        range(c.first, c.last);
        press("cmdcx");
        EXPECT_EQ(list()->topLevelItemCount(), c.found ? 1 : 0) << c.first.toString().toStdString();
        EXPECT_EQ(messages.texts().isEmpty(), c.found);
    }
}

TEST_F(History, twentyOneRecordsPageEighteenAtATime)
{
    // 21 rows at 18 per page make two pages: 1–18 and 19–21.
    addExported(21);
    open();
    press("cmdcx");
    EXPECT_EQ(numbers(), range(1, 18));
    EXPECT_EQ(list()->topLevelItem(17)->text(7), QStringLiteral("00000018"));
    const struct
    {
        const char* button;
        QStringList shown;
    } presses[] = {{"cmdNext", range(19, 21)}, {"cmdNext", range(19, 21)}, {"cmdPre", range(1, 18)},
                   {"cmdPre", range(1, 18)},   {"cmdLast", range(19, 21)}, {"cmdFirst", range(1, 18)},
                   {"cmdLast", range(19, 21)}, {"cmdPre", range(1, 18)}};
    for (const auto& p : presses) {
        press(p.button);
        EXPECT_EQ(numbers(), p.shown) << p.button;
    }
    EXPECT_EQ(list()->topLevelItem(0)->text(7), QStringLiteral("00000001"));
    press("cmdNext");
    EXPECT_EQ(list()->topLevelItem(2)->text(7), QStringLiteral("00000021"));
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(child<QLabel>("Panel1")->text(), QStringLiteral("就绪"));
}

TEST_F(History, eighteenRecordsAreOnePageAndPageButtonsAfterClearShowNothing)
{
    addExported(18);
    open();
    // With no query yet, the page buttons show nothing and raise no message.
    for (const char* button : {"cmdFirst", "cmdNext", "cmdLast"}) { // before any query
        press(button);
        EXPECT_EQ(list()->topLevelItemCount(), 0);
    }
    press("cmdcx");
    EXPECT_EQ(numbers(), range(1, 18));
    // 18 rows fill exactly one page, so Next stays on 1–18.
    press("cmdNext");
    EXPECT_EQ(numbers(), range(1, 18));
    check(0);
    choose("Combofpzl", QStringLiteral("普通发票"));
    press("cmdClear");
    EXPECT_FALSE(child<QCheckBox>("Check1_0")->isChecked());
    EXPECT_FALSE(child<QComboBox>("Combofpzl")->isEnabled());
    EXPECT_EQ(child<QComboBox>("Combofpzl")->currentIndex(), -1);
    // Clear unchecks and disables the box and drops the selection, but keeps the list items.
    EXPECT_EQ(items("Combofpzl"), QStringList{QStringLiteral("普通发票")});
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    // After Clear the page buttons again show nothing.
    for (const char* button : {"cmdFirst", "cmdPre", "cmdNext", "cmdLast"}) {
        press(button);
        EXPECT_EQ(list()->topLevelItemCount(), 0) << button;
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(History, aKeptQueryPagesAgainAfterReopeningCountedAfresh)
{
    addExported(21);
    open();
    press("cmdcx");
    press("cmdNext");
    closeWindow();
    // The kept query is run again on reopening and counts 21 + 18 = 39 rows. Next shows 19–36 and
    // Last shows 37–39.
    addExported(18, 100); // exported while the window was closed: 39 rows, three pages
    open();
    // The kept query is not shown on opening. Only the page number, reset to 1, is kept along with
    // it.
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(kept().m_intPage, 1);
    press("cmdNext");
    EXPECT_EQ(numbers(), range(19, 36));
    press("cmdLast");
    EXPECT_EQ(numbers(), range(37, 39));
}

TEST_F(History, opensModallyFromTheMainWindowsCommand)
{
    registerCommandWindows();
    bool wasModal = false;
    bool opened = false;
    // openCommandWindow returns only after the modal window closes, so opened is read after
    // duringModal. The second callback inspects the window while it is open and closes it through
    // cmdExit.
    shell_testing::duringModal([&] { opened = openCommandWindow(CommandWindow::History, nullptr); },
                               [&](QWidget*) {
                                   auto* window = openWindowOf<Frmfpyjcx>();
                                   ASSERT_NE(window, nullptr);
                                   wasModal = window->isModal()
                                       && window->windowTitle() == QStringLiteral("历史验旧数据查询");
                                   window->findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
                               });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(wasModal);
}

} // namespace
