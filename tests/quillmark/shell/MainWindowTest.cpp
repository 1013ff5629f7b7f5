#include "quillmark/shell/frmMain.h"

#include "tests/quillmark/shell/ShellFixture.h"

#include "quillmark/printing/frmInfo.h"
#include "quillmark/shell/CenterTopmost.h"
#include "quillmark/shell/CommandWindows.h"
#include "quillmark/shell/MdlRW_Ini.h"
#include "quillmark/shell/WindowRegistry.h"
#include "quillmark/shell/mDateBase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <map>

namespace {

using quillmark::CommandWindow;
using quillmark::frmMain;
using quillmark::UserRights;
using services::MessageAnswer;
using services::MessageIcon;
using shell_testing::ShellFixture;

const QString kTaxpayerMissing =
    QStringLiteral("您还没有进行纳税人基本信息设置或设置有误，请在“信息设置->纳税人基本信息设置”下进行设置！");
const QString kNoTypes = QStringLiteral("您还没有设置发票种类信息，请先设置！");
const QString kNoCodes = QStringLiteral("您还没有设置发票代码信息，请先设置！");

class MainWindow : public ShellFixture
{
protected:
    frmMain* openMain(const UserRights& rights)
    {
        frmMain* main = quillmark::openWindow<frmMain>();
        main->ApplyUserRights(rights);
        main->show();
        return main;
    }

    static UserRights allRights() { return {true, true, true}; }

    // Every command window records its openings instead of opening; the main window's state is
    // noted while the window "runs".
    void recordOpenings()
    {
        for (int window = 0; window <= int(CommandWindow::DatabaseCleanup); ++window)
            quillmark::setCommandWindow(CommandWindow(window), [this, window](QWidget* parent) {
                opened.push_back(CommandWindow(window));
                parentEnabledWhileOpen = parent->isEnabled();
            });
    }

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

    std::vector<CommandWindow> opened;
    bool parentEnabledWhileOpen = true;
};

TEST_F(MainWindow, LoadStepFillsTheStatusBar)
{
    quillmark::CurrentUser = QStringLiteral("李四");
    frmMain* main = openMain(allRights());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillmark"));
    EXPECT_EQ(panel(main, 1)->text(), QStringLiteral("登录：李四"));
    EXPECT_EQ(panel(main, 4)->text(), QString());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(quillmark::SharedConnection->isOpen());
    shell_testing::destroyOpenWindows();

    quillmark::WriteIni(QStringLiteral("COMPAYINFO"), QStringLiteral("QYNAME"), QStringLiteral("某某商贸有限公司"));
    main = openMain(allRights());
    EXPECT_EQ(panel(main, 4)->text(), QStringLiteral("纳税人：某某商贸有限公司"));
}

TEST_F(MainWindow, OwnerInfoRightControlsItsFourItemsOnly)
{
    for (const bool granted : {false, true}) {
        frmMain* main = openMain({granted, false, false});
        const QList<QAction*> buttons = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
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
    for (const char* name : {"mnuPasswordSet", "mnufpyjjg", "mnuReturn", "mnuHelpContents", "mnuwh"})
        EXPECT_FALSE(action(main, name)->isVisible()) << name;
    EXPECT_EQ(action(main, "mnuExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(action(main, "mnuOwnerInfoSet")->shortcut(), QKeySequence(Qt::Key_F3));
}

struct PreconditionCase
{
    bool taxpayer;
    bool types;
    bool codes;
    QString message; // empty: the entry window opens
    QString lastQuery;
};

TEST_F(MainWindow, VerificationEntryTestsItsPreconditionsInOrder)
{
    const QList<PreconditionCase> cases = {
        {false, true, true, kTaxpayerMissing, QString()},
        {true, false, false, kNoTypes, QStringLiteral("select * from FPZL")},
        {true, true, false, kNoCodes, QStringLiteral("select * from FPDM")},
        {true, true, true, QString(), QStringLiteral("select * from FPDM")},
    };
    recordOpenings();
    for (const PreconditionCase& c : cases) {
        execute(QStringLiteral("DELETE FROM FPZL"));
        execute(QStringLiteral("DELETE FROM FPDM"));
        if (c.types)
            execute(QStringLiteral("INSERT INTO FPZL (FPZL, FPZLDM) VALUES (?, ?)"), {QStringLiteral("普通发票"), QStringLiteral("01")});
        if (c.codes)
            execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES (?)"), {QStringLiteral("144001100111")});
        setTaxpayer(QStringLiteral("某公司"), c.taxpayer ? QStringLiteral("440100123456789") : QString(), QStringLiteral("王五"));
        quillmark::StrSql.clear();
        messages.clear();
        opened.clear();

        frmMain* main = openMain(allRights());
        main->runToolbarButton(5);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(opened, std::vector<CommandWindow>{CommandWindow::VerificationEntry});
            EXPECT_FALSE(parentEnabledWhileOpen);
        } else {
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.lastText(), c.message);
            EXPECT_EQ(messages.messages().last().title, QStringLiteral("操作提示："));
            EXPECT_EQ(messages.messages().last().icon, MessageIcon::None);
            EXPECT_TRUE(opened.empty());
        }
        EXPECT_EQ(quillmark::StrSql, c.lastQuery);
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
    main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->actions().at(6)->trigger();
    EXPECT_EQ(opened, std::vector<CommandWindow>{CommandWindow::History});
}

// Runs a command that opens a modal window and closes that window as soon as it is open; returns
// the class of the window that was open.
template <class Command>
QString modalWindowOf(Command command)
{
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    command();
    QCoreApplication::processEvents();
    return opened;
}

TEST_F(MainWindow, TaxpayerAndAboutWindowsOpenModally)
{
    frmMain* main = openMain(allRights());
    EXPECT_EQ(modalWindowOf([main] { main->runToolbarButton(1); }), QStringLiteral("quillmark::frmCompanyInfo"));
    EXPECT_EQ(modalWindowOf([main] { action(main, "mnuAbout")->trigger(); }), QStringLiteral("quillmark::frmAbout"));
    EXPECT_EQ(quillmark::WindowRegistry::instance().windows(), QList<QWidget*>{main});
    shell_testing::destroyOpenWindows();

    main = openMain({false, true, true});
    EXPECT_EQ(modalWindowOf([main] { main->runToolbarButton(1); }), QString());
    EXPECT_EQ(modalWindowOf([main] { action(main, "mnuOwnerInfoSet")->trigger(); }), QString());
}

TEST_F(MainWindow, NoAtTheExitQuestionLeavesEverythingOpen)
{
    frmMain* main = openMain(allRights());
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
    QPointer<quillmark::frmInfo> sending = quillmark::openWindow<quillmark::frmInfo>();
    quillmark::CenterTopmost(sending);
    messages.answerNext(MessageAnswer::Yes);
    main->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();

    EXPECT_EQ(programEnds.size(), 1u);
    EXPECT_EQ(quillmark::WindowRegistry::instance().count(), 0);
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(sending->isVisible());
    const int ticks = sending->tickCount();
    QTest::qWait(60);
    EXPECT_TRUE(sending.isNull() || sending->tickCount() == ticks);
    EXPECT_FALSE(quillmark::SharedConnection->isOpen());
    EXPECT_EQ(quillmark::SharedRecordset, nullptr);
    EXPECT_EQ(messages.messages().size(), 1);
}

TEST_F(MainWindow, ShutdownWithoutForceStopsAtAWindowThatRefuses)
{
    class Stubborn : public QWidget
    {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    frmMain* main = openMain(allRights());
    auto* stubborn = new Stubborn;
    quillmark::WindowRegistry::instance().add(stubborn);
    stubborn->show();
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
    QCoreApplication::processEvents();
    const QWidget* image = main->findChild<QLabel*>(QStringLiteral("Image1"));
    const int menuHeight = main->menuBar()->height();
    const int toolbarHeight = main->findChild<QToolBar*>(QStringLiteral("Toolbar1"))->height();
    EXPECT_EQ(image->width(), main->width());
    EXPECT_EQ(image->height(), main->height() - menuHeight - toolbarHeight - main->statusBar()->height());
}

} // namespace
