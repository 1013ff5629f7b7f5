/*
 * Checks that the invoice detail query and the two tax export windows open through the registered
 * command hooks only for a user who holds the matching right. It also checks that a right that
 * cannot be read gives one critical error message and no window, and that the main window's menu
 * entries for these windows trigger nothing. Each check runs a command through modalWindowOf,
 * which closes whatever modal window appears and returns its object name, so an empty name means
 * nothing opened.
 */
#include "tests/quillmark/queries/QueryFixture.h"

#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/shell/CommandWindowSetup.h"
#include "quillmark/shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace {

using quillmark::CommandWindow;

// Runs a command and closes the modal window it opens; the opened window's object name, or "".
template <class Command>
QString modalWindowOf(Command command)
{
    QString opened;
    shell_testing::duringModal(command, [&opened](QWidget* modal) {
        opened = modal->objectName();
        modal->close();
    });
    // Lets the events left by the closed modal window run before the next command starts.
    QCoreApplication::processEvents();
    return opened;
}

class QueryHooks : public query_testing::QueryFixture
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        // The hooks must be registered before openCommandWindow is called; the fixture's TearDown
        // clears the same three entries again.
        quillmark::registerCommandWindows();
    }
    static QString openedBy(CommandWindow window)
    {
        // openCommandWindow must return true even when the right is missing and nothing appears,
        // so a refusal shows only as an empty name.
        return modalWindowOf([window] { EXPECT_TRUE(quillmark::openCommandWindow(window, nullptr)); });
    }
};

TEST_F(QueryHooks, EachHookOpensItsWindowOnlyWithItsRight)
{
    // The fixture logs in the administrator, so all three open here; the detail and daily exports
    // carry different object names.
    EXPECT_EQ(openedBy(CommandWindow::InvoiceDetailQuery), QStringLiteral("frmFind"));
    EXPECT_EQ(openedBy(CommandWindow::TaxDailyExport), QStringLiteral("frmQueryrjy"));
    EXPECT_EQ(openedBy(CommandWindow::TaxDetailExport), QStringLiteral("frmQuery"));

    // The query needs CanReport, the exports CanHalt; each right alone opens only its windows.
    addLegacyUser(QStringLiteral("查询员"), QString());
    // All three lookups show that the user added just above holds neither right yet.
    quillmark::CurrentUser = QStringLiteral("查询员");
    for (auto window : {CommandWindow::InvoiceDetailQuery, CommandWindow::TaxDailyExport, CommandWindow::TaxDetailExport})
        EXPECT_EQ(openedBy(window), QString());
    // Granting CanReport alone opens the detail query but not an export.
    execute(QStringLiteral("UPDATE \"User\" SET CanReport = '是' WHERE UserName = ?"), {QStringLiteral("查询员")});
    EXPECT_EQ(openedBy(CommandWindow::InvoiceDetailQuery), QStringLiteral("frmFind"));
    EXPECT_EQ(openedBy(CommandWindow::TaxDailyExport), QString());
    // Swapping CanReport for CanHalt reverses this: the query stays shut and the exports open.
    execute(QStringLiteral("UPDATE \"User\" SET CanReport = '否', CanHalt = '是' WHERE UserName = ?"),
            {QStringLiteral("查询员")});
    EXPECT_EQ(openedBy(CommandWindow::InvoiceDetailQuery), QString());
    EXPECT_EQ(openedBy(CommandWindow::TaxDetailExport), QStringLiteral("frmQuery"));
}

TEST_F(QueryHooks, ARightThatCannotBeReadIsReportedAndOpensNothing)
{
    // Renaming the table makes the rights lookup fail, which each hook must report instead of
    // opening its window.
    execute(QStringLiteral("ALTER TABLE \"User\" RENAME TO UserGone"));
    for (auto window : {CommandWindow::InvoiceDetailQuery, CommandWindow::TaxDailyExport, CommandWindow::TaxDetailExport}) {
        // Cleared for each window so that the size check counts only this hook's message.
        messages.clear();
        EXPECT_EQ(openedBy(window), QString());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("数据库操作失败，本次操作未完成！\n")))
            << messages.lastText().toStdString();
        // Longer than the fixed prefix, so some error detail follows it.
        EXPECT_GT(messages.lastText().size(), QStringLiteral("数据库操作失败，本次操作未完成！\n").size());
        EXPECT_EQ(messages.messages().last().title, QStringLiteral("错误"));
        EXPECT_EQ(messages.messages().last().icon, services::MessageIcon::Critical);
    }
}

TEST_F(QueryHooks, TheMainWindowsEntriesStayWithoutCommand)
{
    auto* main = quillmark::openWindow<quillmark::frmMain>();
    // Every flag is set, so a trigger that opens nothing points to an entry with no command rather
    // than a missing right.
    main->ApplyUserRights({true, true, true});
    main->show();
    for (const char* name : {"mnuFind", "mnufpmxdc", "mnurjydc"}) {
        QAction* entry = main->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(modalWindowOf([entry] { entry->trigger(); }), QString()) << name;
    }
    // Both menus stay hidden even with every flag applied.
    for (const char* menu : {"mnuReport", "mnuSystemTools"})
        EXPECT_FALSE(main->findChild<QMenu*>(QString::fromLatin1(menu))->menuAction()->isVisible()) << menu;
}

} // namespace
