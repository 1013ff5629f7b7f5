/*
 * Checks that each of seven frmMain menu actions opens its window as a modal, named by object
 * name, and that four of them open nothing when rights are withheld. The whole check runs twice:
 * first with ApplyUserRights given granted as its second and third values, then with both false.
 * The other three entries must open their windows in both passes. Each modal is closed by the act
 * callback, so the trigger returns before the next entry.
 */
#include "tests/quillmark/admin/AdminTestSupport.h"

#include "quillmark/common/UserRights.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/shell/CommandWindowSetup.h"
#include "quillmark/shell/frmMain.h"

#include <QAction>
#include <utility>
#include <vector>

namespace {

using admin_testing::duringModal;

class AdminWindows : public admin_testing::AdminFixture
{
};

TEST_F(AdminWindows, EachOpensFromItsMainWindowCommandAndNotWithoutItsRight)
{
    quillmark::registerCommandWindows();
    const std::vector<std::pair<const char*, QString>> commands = {
        {"mnufpzlsz", QStringLiteral("frmfpzlsz")},         {"mnufpdmsz", QStringLiteral("frmfpdmsz")},
        {"mnufpyjjg", QStringLiteral("frmfpyjjg")},         {"mnuPasswordSet", QStringLiteral("frmLoginSet")},
        {"mnuBackUp", QStringLiteral("frmDataBaseBackup")}, {"mnuResume", QStringLiteral("frmDataRenew")},
        {"mnuClear", QStringLiteral("frmDataDelete")},
    };
    for (const bool granted : {true, false}) {
        auto* main = quillmark::openWindow<quillmark::frmMain>();
        main->ApplyUserRights(quillmark::UserRights{true, granted, granted});
        main->show();
        for (const auto& [entry, window] : commands) {
            SCOPED_TRACE(entry);
            QAction* action = main->findChild<QAction*>(QString::fromLatin1(entry));
            // Hidden entries are reached through their command hook as a visible entry would be.
            action->setVisible(true);
            action->setEnabled(true);
            // Returns the opened modal's object name, or an empty text when the action opened
            // none. Closing the modal lets the trigger return.
            const QString opened = duringModal([action] { action->trigger(); }, [](QWidget* modal) { modal->close(); });
            const bool guarded = QByteArrayList{"mnuPasswordSet", "mnuBackUp", "mnuResume", "mnuClear"}.contains(entry);
            // A guarded entry opens nothing without rights. Unguarded entries open their window in
            // both passes.
            EXPECT_EQ(opened, granted || !guarded ? window : QString());
        }
        // Destroys this pass's main window and anything it opened, so the next pass starts afresh.
        shell_testing::destroyOpenWindows();
    }
}

} // namespace
