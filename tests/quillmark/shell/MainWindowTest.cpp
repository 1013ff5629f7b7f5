/*
 * Tests frmMain as it stands after a login. Each test opens it through quillmark::openWindow,
 * applies a UserRights triple and inspects its status bar panels, menu bar, toolbar and actions by
 * object name. Command windows are replaced by recorders through setCommandWindow, so the tests
 * see which command an entry, shortcut or toolbar position opens and whether the main window was
 * disabled meanwhile. The tables kMenuBar, kMenuTable and kToolbar state every menu, entry and
 * button with caption, shortcut and shown state, and several tests walk them. Later tests cover
 * the verification entry's preconditions, modal windows, the exit question, Shutdown and the image
 * layout.
 */
#include "quillmark/shell/frmMain.h"

#include "tests/support/ShellFixture.h"

#include "quillmark/printing/frmInfo.h"
#include "quillmark/common/CenterTopmost.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <iterator>
#include <map>

namespace {

using quillmark::CommandWindow;
using quillmark::frmMain;
using quillmark::UserRights;
using services::MessageAnswer;
using services::MessageIcon;
using shell_testing::ShellFixture;

// Messages of the verification entry, in the order it checks them: taxpayer settings, then invoice
// types, then invoice codes.
const QString kTaxpayerMissing =
    QStringLiteral("您还没有进行纳税人基本信息设置或设置有误，请在“信息设置->纳税人基本信息设置”下进行设置！");
const QString kNoTypes = QStringLiteral("您还没有设置发票种类信息，请先设置！");
const QString kNoCodes = QStringLiteral("您还没有设置发票代码信息，请先设置！");

class MainWindow : public ShellFixture
{
protected:
    // Rights are applied before show, so the window appears with its final shown and enabled
    // states.
    frmMain* openMain(const UserRights& rights)
    {
        frmMain* main = quillmark::openWindow<frmMain>();
        main->ApplyUserRights(rights);
        main->show();
        return main;
    }

    // The first flag is the owner-info right; the other two together guard the operator and
    // database commands, as GuardedCommandsCheckTheirRightThemselves shows.
    static UserRights allRights() { return {true, true, true}; }

    // Every command window records its openings instead of opening; the main window's state is
    // noted while the window "runs".
    void recordOpenings()
    {
        // Walks every CommandWindow value from 0 up to DatabaseCleanup, which this loop takes as
        // the last enumerator; each recorder notes the window and whether its parent was enabled
        // at the moment of opening.
        for (int window = 0; window <= int(CommandWindow::DatabaseCleanup); ++window)
            quillmark::setCommandWindow(CommandWindow(window), [this, window](QWidget* parent) {
                opened.push_back(CommandWindow(window));
                parentEnabledWhileOpen = parent->isEnabled();
            });
    }

    // Writes the three taxpayer keys of section COMPAYINFO; the verification-entry test passes an
    // empty id to make the taxpayer setting count as missing.
    void setTaxpayer(const QString& name, const QString& id, const QString& handler)
    {
        quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), name);
        quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("SH"), id);
        quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("MDNAME"), handler);
    }

    static QAction* action(frmMain* main, const char* name) { return main->findChild<QAction*>(QString::fromLatin1(name)); }
    static QLabel* panel(frmMain* main, int number)
    {
        return main->findChild<QLabel*>(QStringLiteral("Panel%1").arg(number));
    }

    // Filled by the recorders; tests clear it before each command they check.
    std::vector<CommandWindow> opened;
    // Starts true, so a test that expects false proves the parent really was disabled during an
    // opening.
    bool parentEnabledWhileOpen = true;
};

TEST_F(MainWindow, LoadStepFillsTheStatusBar)
{
    quillmark::CurrentUser = QStringLiteral("李四");
    frmMain* main = openMain(allRights());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillmark"));
    EXPECT_EQ(panel(main, 1)->text(), QStringLiteral("登录：李四"));
    // With no taxpayer name written, panel 4 is empty; once QYNAME is written, a newly opened
    // window shows it after its prefix.
    EXPECT_EQ(panel(main, 4)->text(), QString());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(quillmark::SharedConnection->isOpen());
    shell_testing::destroyOpenWindows();

    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    main = openMain(allRights());
    EXPECT_EQ(panel(main, 4)->text(), QStringLiteral("纳税人：某某商贸有限公司"));
}

TEST_F(MainWindow, StatusBarShowsNamesAsTyped)
{
    quillmark::CurrentUser = QStringLiteral("<b>李四</b>");
    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("<i>公司</i>"));
    frmMain* main = openMain(allRights());
    for (const int number : {1, 4})
        EXPECT_EQ(panel(main, number)->textFormat(), Qt::PlainText) << number;
    EXPECT_EQ(panel(main, 1)->text(), QStringLiteral("登录：<b>李四</b>"));
}

TEST_F(MainWindow, OwnerInfoRightControlsItsFourItemsOnly)
{
    for (const bool granted : {false, true}) {
        frmMain* main = openMain({granted, false, false});
        const QList<QAction*> buttons = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions();
        // Thirteen actions, separators included, as listed in kToolbar.
        ASSERT_EQ(buttons.size(), 13);
        EXPECT_EQ(buttons[0]->isVisible(), granted);
        EXPECT_EQ(buttons[1]->isVisible(), granted);
        EXPECT_TRUE(buttons[2]->isVisible());
        EXPECT_EQ(action(main, "mnuOwnerInfoSet")->isEnabled(), granted);
        EXPECT_TRUE(action(main, "mnufpzlsz")->isVisible());
        EXPECT_TRUE(action(main, "mnufpzlsz")->isEnabled());
        EXPECT_FALSE(action(main, "mnuPrinerSet")->isVisible());
        shell_testing::destroyOpenWindows();
    }
}

TEST(UserRightsField, OnlyTheExactYesGrants)
{
    EXPECT_TRUE(UserRights::granted(QStringLiteral("是")));
    for (const QString& other : {QStringLiteral("是 "), QStringLiteral(" 是"), QString(), QStringLiteral("否"),
                                 QStringLiteral("yes")})
        EXPECT_FALSE(UserRights::granted(other)) << other.toStdString();
}

TEST_F(MainWindow, GuardedCommandsCheckTheirRightThemselves)
{
    recordOpenings();
    // Each guarded entry and the command window it opens when its right is held.
    const std::map<const char*, CommandWindow> guarded = {{"mnuPasswordSet", CommandWindow::OperatorList},
                                                          {"mnuBackUp", CommandWindow::DatabaseBackup},
                                                          {"mnuResume", CommandWindow::DatabaseRestore},
                                                          {"mnuClear", CommandWindow::DatabaseCleanup}};
    for (const bool granted : {false, true}) {
        frmMain* main = openMain({true, granted, granted});
        for (const auto& [name, window] : guarded) {
            // Even an entry made visible and enabled opens nothing without the right.
            action(main, name)->setVisible(true);
            action(main, name)->setEnabled(true);
            opened.clear();
            action(main, name)->trigger();
            if (granted) {
                EXPECT_EQ(opened, std::vector<CommandWindow>{window}) << name;
            } else {
                EXPECT_TRUE(opened.empty()) << name;
            }
        }
        shell_testing::destroyOpenWindows();
    }
}

TEST_F(MainWindow, ShortcutsOfHiddenEntriesDoNothing)
{
    recordOpenings();
    frmMain* main = openMain(allRights());
    main->activateWindow();
    // Shortcuts only reach an active window, so the test waits until the main window is active
    // before pressing them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Shortcuts of entries that kMenuTable marks hidden; pressing them must neither open a window
    // nor show a message.
    const QList<QKeySequence> hidden = {QKeySequence(Qt::Key_F2),           QKeySequence(Qt::Key_F5),
                                        QKeySequence(Qt::CTRL | Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_F3),
                                        QKeySequence(Qt::CTRL | Qt::Key_F),  QKeySequence(Qt::CTRL | Qt::Key_B),
                                        QKeySequence(Qt::CTRL | Qt::Key_H),  QKeySequence(Qt::CTRL | Qt::Key_L),
                                        QKeySequence(Qt::Key_F12)};
    for (const QKeySequence& keys : hidden)
        QTest::keySequence(main, keys);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(messages.messages().isEmpty());

    // A shown entry's shortcut does fire: Ctrl+F1 runs the verification-entry checks.
    QTest::keySequence(main, QKeySequence(Qt::CTRL | Qt::Key_F1));
    // With no taxpayer settings written, the check stops at its first precondition.
    EXPECT_EQ(messages.texts(), QStringList{kTaxpayerMissing});
}

TEST_F(MainWindow, HiddenMenusAndEntriesStayHidden)
{
    frmMain* main = openMain(allRights());
    QStringList shownMenus;
    for (QAction* menu : main->findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions())
        if (menu->isVisible())
            shownMenus << menu->text();
    EXPECT_EQ(shownMenus, (QStringList{QStringLiteral("信息设置(&S)"), QStringLiteral("信息录入(&X)"),
                                       QStringLiteral("查询(&C)"), QStringLiteral("帮助(&H)")}));
    // These entries stay hidden even with every right held.
    for (const char* name : {"mnuPasswordSet", "mnufpyjjg", "mnuReturn", "mnuHelpContents", "mnuwh"})
        EXPECT_FALSE(action(main, name)->isVisible()) << name;
    EXPECT_EQ(action(main, "mnuExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(action(main, "mnuOwnerInfoSet")->shortcut(), QKeySequence(Qt::Key_F3));
}

// Runs a command that opens a modal window and closes that window as soon as it is open; returns
// the class of the window that was open.
template <class Command>
QString modalWindowOf(Command command)
{
    QString opened;
    // duringModal hands over the modal widget once it is open; closing it lets the command return.
    // An empty result means no modal window opened.
    shell_testing::duringModal(command, [&opened](QWidget* modal) {
        opened = QString::fromLatin1(modal->metaObject()->className());
        modal->close();
    });
    // Delivers the events queued by the close before the caller checks anything else.
    QCoreApplication::processEvents();
    return opened;
}

// The menu bar as the operator finds it: each entry in its menu, in order, with its caption,
// shortcut and shown state. A separator has no caption.
struct MenuEntry
{
    const char* menu;
    const char* name;
    const char* caption;
    const char* shortcut;
    bool shown;
};

// Within each menu the rows are in menu order, and the test checks that order. A nullptr caption
// marks a separator, an empty shortcut means none, and shown false means the entry is hidden and
// cannot be chosen.
const MenuEntry kMenuTable[] = {
    {"mnuSystemSet", "mnuPasswordSet", "操作员权限设置(&Y)", "F2", false},
    {"mnuSystemSet", "mnuOwnerInfoSet", "纳税人基本信息设置(&O)", "F3", true},
    {"mnuSystemSet", "mnufpzlsz", "发票种类设置(&T)", "", true},
    {"mnuSystemSet", "mnufpdmsz", "发票代码设置(&I)", "", true},
    {"mnuSystemSet", "mnufpyjjg", "验旧结果设置(&C)", "", false},
    {"mnuSystemSet", "MnuDIvision55", nullptr, "", false},
    {"mnuSystemSet", "mnuPrinerSet", "打印设置(&P)...", "F5", false},
    {"mnuSystemSet", "mnuDivision10", nullptr, "", true},
    {"mnuSystemSet", "mnuExit", "退出(&Z)", "Ctrl+Z", true},
    {"MnuTax", "mnuLRFPYJXX", "录入发票验旧信息(&L)", "Ctrl+F1", true},
    {"MnuTax", "mnuReturn", "退票打印(&R)", "Ctrl+F2", false},
    {"MnuTax", "mnuInlvalid", "废票登录(&F)", "Ctrl+F3", false},
    {"MnuTax", "mnuDivision6", nullptr, "", false},
    {"MnuTax", "mnufpcd", "发票重打(&G)", "", false},
    {"mnuInvoiceManage", "mnuLSFPYJCX", "历史验旧数据查询(&L)", "", true},
    {"mnuReport", "mnuInvoiceDetail", "发票明细报表(&T)", "", false},
    {"mnuReport", "mnuInvoiceDaily", "发票日汇总报表(&D)", "", false},
    {"mnuReport", "mnuInoviceMonth", "发票月汇总报表(&M)", "", false},
    {"mnuReport", "mnuDivision20", nullptr, "", false},
    {"mnuReport", "mnuDetail", "税控器发票明细查询", "", false},
    {"mnuReport", "mnuTradeDetail", "税控器日交易记录查询", "", false},
    {"mnuReport", "MnuRpt_Month", "税控器月汇总报表(&M)", "", false},
    {"mnuReport", "mnuDivision49", nullptr, "", false},
    {"mnuReport", "mnuFind", "发票明细查询报表(&F)", "Ctrl+F", true},
    {"mnuSystemTools", "mnuBackUp", "数据库备份(&B)...", "Ctrl+B", true},
    {"mnuSystemTools", "mnuResume", "数据库恢复(&H)...", "Ctrl+H", true},
    {"mnuSystemTools", "mnuDivision13", nullptr, "", true},
    {"mnuSystemTools", "mnuClear", "数据库清理(&L)...", "Ctrl+L", false},
    {"mnuSystemTools", "mnufpmxdc", "税局发票明细文件导出", "", true},
    {"mnuSystemTools", "mnurjydc", "税局发票日交易文件导出", "", true},
    {"mnuSystemTools", "mnuDivision7", nullptr, "", true},
    {"mnuSystemTools", "mnuOutToText", "数据库导出至文本(&T)", "", false},
    {"mnuSystemTools", "mnuOutToExcel", "数据库导出至Excel(&E)", "", false},
    {"mnuSystemTools", "mnuhen", nullptr, "", false},
    {"mnuSystemTools", "mnuPrinterTest", "发票打印训练(&P)", "", false},
    {"mnuSystemTools", "mnuCalculator", "计算器(&C)", "F12", true},
    {"mnuHelp", "mnuHelpContents", "帮助主题(&T)", "", false},
    {"mnuHelp", "mnuHelpIndex", "帮助索引(&I)", "", false},
    {"mnuHelp", "mnuwh", "维护", "", false},
    {"mnuHelp", "mnuAbout", "关于(&A)...", "", true},
    {"mnuPopunMenu", "mnuPopPrint", "发票打印...", "", true},
    {"mnuPopunMenu", "mnuPopReturn", "退票打印", "", true},
    {"mnuPopunMenu", "mnuPopInvalid", "废票登录", "", true},
    {"mnuPopunMenu", "mnuPopDivision1", nullptr, "", true},
    {"mnuPopunMenu", "mnuPopDetail", "明细查询", "", true},
    {"mnuPopunMenu", "mnuPopReport", "统计报表", "", true},
    {"mnuPopunMenu", "mnuPopPrinterSet", "打印设置...", "", true},
    {"mnuPopunMenu", "mnuPopUserRights", "用户权限管理...", "", true},
    {"mnuPopunMenu", "mnuPopDivision2", nullptr, "", true},
    {"mnuPopunMenu", "mnuPopBaseInfo", "基本信息查询", "", true},
    {"mnuPopunMenu", "mnuPopDivision3", nullptr, "", true},
    {"mnuPopunMenu", "mnuPopExit", "退出", "", true},
};

struct TopMenu
{
    const char* name;
    const char* caption;
    bool shown;
};

// Menus of the bar in bar order; four are shown, the same four that
// HiddenMenusAndEntriesStayHidden expects.
const TopMenu kMenuBar[] = {
    {"mnuSystemSet", "信息设置(&S)", true},   {"MnuTax", "信息录入(&X)", true},
    {"mnuInvoiceManage", "查询(&C)", true},   {"mnuReport", "报表查询(&R)", false},
    {"mnuSystemTools", "系统工具(&T)", false}, {"mnuHelp", "帮助(&H)", true},
    {"mnuPopunMenu", "反弹菜单", false},
};

// Looks up a menu's shown state in kMenuBar by name; a name not in the table counts as hidden.
bool menuShown(const char* menu)
{
    for (const TopMenu& top : kMenuBar)
        if (qstrcmp(top.name, menu) == 0)
            return top.shown;
    return false;
}

TEST_F(MainWindow, MenuBarFollowsTheMenuTable)
{
    // The tables hold for both values of the owner-info right; only the enabled state of
    // mnuOwnerInfoSet depends on it.
    for (const bool ownerInfo : {true, false}) {
        frmMain* main = openMain({ownerInfo, true, true});
        QStringList barNames;
        for (QAction* top : main->findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions()) {
            barNames << top->menu()->objectName();
            const auto* expected = std::find_if(std::begin(kMenuBar), std::end(kMenuBar), [&](const TopMenu& t) {
                return top->menu()->objectName() == QLatin1String(t.name);
            });
            ASSERT_NE(expected, std::end(kMenuBar)) << top->menu()->objectName().toStdString();
            EXPECT_EQ(top->text(), QString::fromUtf8(expected->caption));
            EXPECT_EQ(top->isVisible(), expected->shown) << expected->name;
        }
        QStringList expectedBar;
        for (const TopMenu& top : kMenuBar)
            expectedBar << QString::fromLatin1(top.name);
        EXPECT_EQ(barNames, expectedBar);

        std::map<QString, QStringList> orderFound;
        std::map<QString, QStringList> orderExpected;
        for (const MenuEntry& entry : kMenuTable) {
            SCOPED_TRACE(entry.name);
            const auto* menu = main->findChild<QMenu*>(QString::fromLatin1(entry.menu));
            ASSERT_NE(menu, nullptr);
            orderExpected[QString::fromLatin1(entry.menu)] << QString::fromLatin1(entry.name);
            QAction* item = action(main, entry.name);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->isSeparator(), entry.caption == nullptr);
            if (entry.caption) {
                EXPECT_EQ(item->text(), QString::fromUtf8(entry.caption));
            }
            // An empty shortcut string gives an empty QKeySequence, so an entry listed without a
            // shortcut must have none.
            EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromLatin1(entry.shortcut)));
            EXPECT_EQ(item->isVisible(), entry.shown);
            if (item->isSeparator())
                continue;
            // An entry can be chosen only where it and its menu are shown, and the taxpayer entry
            // only with its right.
            const bool rightHeld = item != action(main, "mnuOwnerInfoSet") || ownerInfo;
            // For example mnuFind is shown but its menu mnuReport is hidden, so it must be
            // disabled; mnuOwnerInfoSet with ownerInfo false is shown in a shown menu yet still
            // disabled.
            EXPECT_EQ(item->isEnabled(), entry.shown && menuShown(entry.menu) && rightHeld);
        }
        for (const TopMenu& top : kMenuBar) {
            QStringList found;
            for (QAction* item : main->findChild<QMenu*>(QString::fromLatin1(top.name))->actions())
                found << item->objectName();
            orderFound[QString::fromLatin1(top.name)] = found;
        }
        // Comparing the per-menu lists checks that each menu holds exactly its table entries in
        // table order, with nothing extra.
        EXPECT_EQ(orderFound, orderExpected);
        shell_testing::destroyOpenWindows();
    }
}

// Every shortcut of the menu bar, pressed in the main window: only the entries an operator can
// choose react. The taxpayer entry's F3 does nothing without its right.
TEST_F(MainWindow, OnlyShortcutsOfChoosableEntriesFire)
{
    recordOpenings();
    // The owner-info right is withheld so that F3 must stay silent; the other rights are held.
    frmMain* main = openMain({false, true, true});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    std::map<QString, int> fired;
    for (QAction* item : main->findChildren<QAction*>())
        QObject::connect(item, &QAction::triggered, main, [&fired, item] { ++fired[item->objectName()]; });
    messages.answerNext(MessageAnswer::No); // to the exit question of Ctrl+Z
    for (const MenuEntry& entry : kMenuTable)
        if (*entry.shortcut)
            QTest::keySequence(main, QKeySequence(QString::fromLatin1(entry.shortcut)));
    // Only the exit entry and the verification entry fire: No keeps the window open, and the
    // verification entry stops at the taxpayer message, so nothing opens.
    EXPECT_EQ(fired, (std::map<QString, int>{{QStringLiteral("mnuExit"), 1}, {QStringLiteral("mnuLRFPYJXX"), 1}}));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("您确实要退出系统吗？"), kTaxpayerMissing}));
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(programEnds.empty());
}

struct ToolbarButton
{
    const char* caption; // nullptr: a separator
    const char* entry;   // the menu entry whose command the button runs; nullptr: none
};

// Thirteen buttons by position; the buttons at positions 9 and 11 have captions but run no menu
// entry, so only their own action fires.
const ToolbarButton kToolbar[] = {
    {"纳税人信息", "mnuOwnerInfoSet"}, {"发票种类设置", "mnufpzlsz"}, {"发票代码设置", "mnufpdmsz"},
    {nullptr, nullptr},               {"录入验旧信息", "mnuLRFPYJXX"}, {nullptr, nullptr},
    {"历史验旧查询", "mnuLSFPYJCX"},   {nullptr, nullptr},             {"明细查询", nullptr},
    {nullptr, nullptr},               {"录入发票", nullptr},          {nullptr, nullptr},
    {"退出", "mnuExit"},
};

TEST_F(MainWindow, ToolbarButtonsByPositionRunTheirMenuEntries)
{
    recordOpenings();
    frmMain* main = openMain(allRights());
    auto* toolbar = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    const QList<QAction*> buttons = toolbar->actions();
    ASSERT_EQ(buttons.size(), int(std::size(kToolbar)));
    std::map<QString, int> fired;
    for (QAction* item : main->findChildren<QAction*>())
        QObject::connect(item, &QAction::triggered, main, [&fired, item] { ++fired[item->objectName()]; });
    for (int i = 0; i < buttons.size(); ++i) {
        const ToolbarButton& expected = kToolbar[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(buttons[i]->isSeparator(), expected.caption == nullptr);
        if (!expected.caption)
            continue;
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(expected.caption));
        auto* widget = qobject_cast<QAbstractButton*>(toolbar->widgetForAction(buttons[i]));
        ASSERT_NE(widget, nullptr);
        fired.clear();
        // Index 12 is the exit button at position 13, which asks a question first; index 0 is the
        // taxpayer button, whose modal window would block the click.
        if (i == 12)
            messages.answerNext(MessageAnswer::No); // to the exit question
        if (i == 0)
            modalWindowOf([widget] { widget->click(); }); // the taxpayer window is modal
        else
            widget->click();
        // Each click fires the button's own action and, where kToolbar names an entry, exactly one
        // trigger of that entry.
        std::map<QString, int> expectedFired{{buttons[i]->objectName(), 1}};
        if (expected.entry)
            expectedFired[QString::fromLatin1(expected.entry)] = 1;
        EXPECT_EQ(fired, expectedFired);
    }
    EXPECT_TRUE(programEnds.empty());
}

// One arrangement of the three preconditions, with the message expected, the last SQL text left in
// StrSql, and whether the main window was enabled while the message was up.
struct PreconditionCase
{
    bool taxpayer;
    bool types;
    bool codes;
    QString message; // empty: the entry window opens
    QString lastQuery;
    bool enabledDuringMessage; // the main window's state while the message is up
};

// Passes each message on to the scripted service and notes whether its window was enabled.
class WindowStateAtMessage final : public services::MessageService
{
public:
    explicit WindowStateAtMessage(services::MessageService& next)
        : m_next(next)
    {
        // Replaces the installed message service for its lifetime; the destructor puts the wrapped
        // one back, so it must not outlive that service.
        install(this);
    }
    ~WindowStateAtMessage() override { install(&m_next); }
    services::MessageAnswer show(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
                                 services::MessageButtons buttons) override
    {
        // A null parent counts as not enabled.
        enabled.push_back(parent && parent->window()->isEnabled());
        return m_next.show(parent, text, title, icon, buttons);
    }
    std::vector<bool> enabled;

private:
    services::MessageService& m_next;
};

TEST_F(MainWindow, VerificationEntryTestsItsPreconditionsInOrder)
{
    // Worked through: with no taxpayer id the message comes first, no query runs and the window
    // stays enabled; with no types the FPZL query runs and the window is disabled during the
    // message; the FPDM query follows only when types exist.
    const QList<PreconditionCase> cases = {
        {false, true, true, kTaxpayerMissing, QString(), true},
        {true, false, false, kNoTypes, QStringLiteral("select * from FPZL"), false},
        {true, true, false, kNoCodes, QStringLiteral("select * from FPDM"), false},
        {true, true, true, QString(), QStringLiteral("select * from FPDM"), false},
    };
    recordOpenings();
    for (const PreconditionCase& c : cases) {
        // Both tables are emptied each round so that rows from the previous case do not satisfy
        // the next.
        execute(QStringLiteral("DELETE FROM FPZL"));
        execute(QStringLiteral("DELETE FROM FPDM"));
        if (c.types)
            execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES (?, ?)"), {QStringLiteral("普通发票"), QStringLiteral("01")});
        if (c.codes)
            execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES (?)"), {QStringLiteral("144001100111")});
        setTaxpayer(QStringLiteral("某公司"), c.taxpayer ? QStringLiteral("440100123456789") : QString(), QStringLiteral("王五"));
        // Cleared so that an empty expected query proves none ran.
        quillmark::StrSql.clear();
        messages.clear();
        opened.clear();

        frmMain* main = openMain(allRights());
        // Installed after openMain, so only messages from the button's command are seen.
        WindowStateAtMessage states(messages);
        // Position 5 is the verification-entry button in kToolbar.
        main->runToolbarButton(5);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(opened, std::vector<CommandWindow>{CommandWindow::VerificationEntry});
            // The main window is disabled while the entry window is open.
            EXPECT_FALSE(parentEnabledWhileOpen);
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastText(), c.message);
            EXPECT_EQ(messages.messages().last().title, QStringLiteral("操作提示："));
            EXPECT_EQ(messages.messages().last().icon, MessageIcon::None);
            EXPECT_EQ(messages.messages().last().buttons, services::MessageButtons::Ok);
            EXPECT_EQ(states.enabled, std::vector<bool>{c.enabledDuringMessage});
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_EQ(quillmark::StrSql, c.lastQuery);
        // In every case the window ends enabled and no shared recordset is left open.
        EXPECT_TRUE(main->isEnabled());
        EXPECT_FALSE(quillmark::SharedRecordset && quillmark::SharedRecordset->isOpen());
        shell_testing::destroyOpenWindows();
    }
}

TEST_F(MainWindow, ToolbarDispatchesByButtonPosition)
{
    recordOpenings();
    frmMain* main = openMain(allRights());
    const std::map<int, CommandWindow> dispatch = {
        {2, CommandWindow::InvoiceTypes}, {3, CommandWindow::InvoiceCodes}, {7, CommandWindow::History}};
    // Only positions 2, 3 and 7 open a recorded window; the others, separators included, open
    // none, and position 5 stops at its taxpayer message because none is set.
    for (int position = 2; position <= 12; ++position) {
        opened.clear();
        main->runToolbarButton(position);
        const auto expected = dispatch.find(position);
        if (expected != dispatch.end()) {
            EXPECT_EQ(opened, std::vector<CommandWindow>{expected->second}) << position;
        } else {
            EXPECT_TRUE(opened.empty()) << position;
        }
    }
    // Clicking a button goes through the same dispatch.
    opened.clear();
    // Action index 6 is position 7, the history button.
    main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions().at(6)->trigger();
    EXPECT_EQ(opened, std::vector<CommandWindow>{CommandWindow::History});
}

TEST_F(MainWindow, TaxpayerAndAboutWindowsOpenModally)
{
    frmMain* main = openMain(allRights());
    EXPECT_EQ(modalWindowOf([main] { main->runToolbarButton(1); }), QStringLiteral("quillmark::frmCompanyInfo"));
    EXPECT_EQ(modalWindowOf([main] { action(main, "mnuAbout")->trigger(); }), QStringLiteral("quillmark::frmAbout"));
    // After both modal windows have closed, only the main window remains registered.
    EXPECT_EQ(quillmark::WindowRegistry::instance().windows(), QList<QWidget*>{main});
    shell_testing::destroyOpenWindows();

    // Without the owner-info right neither the button nor the menu entry opens the taxpayer
    // window.
    main = openMain({false, true, true});
    EXPECT_EQ(modalWindowOf([main] { main->runToolbarButton(1); }), QString());
    EXPECT_EQ(modalWindowOf([main] { action(main, "mnuOwnerInfoSet")->trigger(); }), QString());
}

TEST_F(MainWindow, NoAtTheExitQuestionLeavesEverythingOpen)
{
    frmMain* main = openMain(allRights());
    // The count is taken first to show that the No answer closes nothing.
    const int openWindows = quillmark::WindowRegistry::instance().count();
    messages.answerNext(MessageAnswer::No);
    main->runToolbarButton(13);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastText(), QStringLiteral("您确实要退出系统吗？"));
    EXPECT_EQ(messages.messages().last().title, QStringLiteral("询问"));
    EXPECT_EQ(messages.messages().last().icon, MessageIcon::Question);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(quillmark::WindowRegistry::instance().count(), openWindows);
    EXPECT_TRUE(quillmark::SharedConnection->isOpen());
    EXPECT_TRUE(programEnds.empty());
}

TEST_F(MainWindow, YesAtTheExitQuestionStopsTheSendingWindowClosesEverythingAndEnds)
{
    QPointer<frmMain> main = openMain(allRights());
    // A sending window is opened topmost beside the main window so the test can check that exit
    // stops it.
    QPointer<quillmark::frmInfo> sending = quillmark::openWindow<quillmark::frmInfo>();
    quillmark::CenterTopmost(sending);
    messages.answerNext(MessageAnswer::Yes);
    main->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();

    EXPECT_EQ(programEnds.size(), 1u);
    EXPECT_EQ(quillmark::WindowRegistry::instance().count(), 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(sending->isVisible());
    // After a 60 ms wait the tick count must not have moved, or the window must already be
    // deleted; either way its ticking has stopped.
    const int ticks = sending->tickCount();
    QTest::qWait(60);
    EXPECT_TRUE(sending.isNull() || sending->tickCount() == ticks);
    EXPECT_FALSE(quillmark::SharedConnection->isOpen());
    // Exit closes the connection and drops the shared recordset, and it shows only its one
    // question.
    EXPECT_EQ(quillmark::SharedRecordset, nullptr);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(MainWindow, ShutdownWithoutForceStopsAtAWindowThatRefuses)
{
    // A window that ignores every close event.
    class Stubborn : public QWidget
    {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    frmMain* main = openMain(allRights());
    auto* stubborn = new Stubborn;
    quillmark::WindowRegistry::instance().add(stubborn);
    stubborn->show();
    // Without force, shutdown stops at the refusing window: nothing ends, the main window stays
    // shown and both windows stay registered.
    main->Shutdown(false);
    EXPECT_TRUE(programEnds.empty());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(quillmark::WindowRegistry::instance().count(), 2);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(MainWindow, Image1FillsTheRoomBetweenToolbarAndStatusBar)
{
    frmMain* main = openMain(allRights());
    main->resize(900, 640);
    // Processing events lets the resize reach the layout before anything is measured.
    QCoreApplication::processEvents();
    const QWidget* image = main->findChild<QLabel*>(QStringLiteral("Image1"));
    const int menuHeight = main->menuBar()->height();
    const int toolbarHeight = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->height();
    EXPECT_EQ(image->width(), main->width());
    // For example at 640 high with a 20-pixel menu bar, a 40-pixel toolbar and a 20-pixel status
    // bar the image must be 560 high, over the full width.
    EXPECT_EQ(image->height(), main->height() - menuHeight - toolbarHeight - main->statusBar()->height());
}

} // namespace
