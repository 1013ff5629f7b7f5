// A close request that reaches the main window while a window's loop runs: the exit waits until the
// loop is over, so nothing the loop reads (the shared record set) is freed under it.
#include "quillmark/shell/frmMain.h"

#include "tests/support/ShellFixture.h"

#include "platform/database/Recordset.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/shell/CommandWindowSetup.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

using quillmark::frmMain;
using quillmark::LoopYield;
using services::MessageAnswer;

const QString kExitQuestion = QStringLiteral("您确实要退出系统吗？");

class CloseDuringLoop : public shell_testing::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        quillmark::registerCommandWindows();
        // Every reading of the loops' clock is 30 ms on: a loop pauses at every row. Each reading
        // notes whether the shared record set is still there.
        LoopYield::setDefaultClock([this] {
            ++readings;
            recordSetWentDuringALoop = recordSetWentDuringALoop || !quillmark::SharedRecordset;
            return now += 30;
        });
    }
    void TearDown() override
    {
        LoopYield::setDefaultClock({});
        ShellFixture::TearDown();
    }

    frmMain* openMain()
    {
        frmMain* main = quillmark::openWindow<frmMain>();
        main->ApplyUserRights(quillmark::UserRights{true, true, true});
        main->show();
        return main;
    }

    qint64 now = 0;
    int readings = 0;
    bool recordSetWentDuringALoop = false;
};

// A window fills its lists from the shared record set while the operator closes the main window and
// answers 是: the question comes after the loop is over, and the program ends. For each window whose
// loop reads the shared record set across pauses, and for both ways a close request comes.
TEST_F(CloseDuringLoop, TheExitWaitsUntilTheWindowsLoopIsOver)
{
    constexpr int kRows = 40;
    const QString rows = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kRows);
    execute(rows + QStringLiteral("INSERT INTO FPDM (FPDM) SELECT printf('%06d', 100000 + i) FROM n"));
    execute(rows + QStringLiteral("INSERT INTO Invoice (FPZL, FPDM) SELECT 'type' || i, printf('%06d', 200000 + i) FROM n"));
    execute(rows + QStringLiteral("INSERT INTO \"User\" (UserName) SELECT printf('operator%02d', i) FROM n"));
    const struct
    {
        const char* command; // the main window's menu entry that opens the window
    } windows[] = {{"mnufpdmsz"}, {"mnuLSFPYJCX"}, {"mnuPasswordSet"}};
    const struct
    {
        const char* name;
        std::function<void(frmMain*, QTimer&)> request;
    } requests[] = {
        {"close event posted to the main window's window system window",
         [](frmMain* main, QTimer&) { QCoreApplication::postEvent(main->windowHandle(), new QCloseEvent); }},
        {"close() of the main window's window system window from a timer in the loop's first pause",
         [](frmMain* main, QTimer& timer) {
             timer.setSingleShot(true);
             QObject::connect(&timer, &QTimer::timeout, main, [main] { main->windowHandle()->close(); });
             timer.start(0);
         }},
    };
    for (const auto& window : windows) {
        for (const auto& request : requests) {
            SCOPED_TRACE(std::string(window.command) + ": " + request.name);
            frmMain* main = openMain();
            messages.clear();
            programEnds.clear();
            readings = 0;
            recordSetWentDuringALoop = false;
            messages.answerNext(MessageAnswer::Yes);
            QTimer timer;
            request.request(main, timer);
            QAction* command = main->findChild<QAction*>(QString::fromLatin1(window.command));
            command->setVisible(true); // the operator list's entry is hidden; its command hook is not
            command->setEnabled(true);
            shell_testing::duringModal([command] { command->trigger(); }, [](QWidget* opened) { opened->close(); });
            QCoreApplication::processEvents();

            EXPECT_GE(readings, kRows); // the loop paused at every row
            EXPECT_FALSE(recordSetWentDuringALoop);
            EXPECT_EQ(messages.texts(), QStringList{kExitQuestion});
            EXPECT_EQ(programEnds, std::vector<int>{0});
            EXPECT_EQ(quillmark::WindowRegistry::instance().count(), 0);
            shell_testing::destroyOpenWindows();
        }
    }
}

// A close request can reach the main window inside a loop by an event loop that the loop's body
// opens (a message box): the window does not run the exit there but closes once the loop is over.
TEST_F(CloseDuringLoop, ACloseThatReachesTheMainWindowInsideALoopWaitsForItsEnd)
{
    frmMain* main = openMain();
    messages.answerNext(MessageAnswer::Yes);
    {
        const LoopYield loop;
        QEventLoop messageBox;
        QCoreApplication::postEvent(main->windowHandle(), new QCloseEvent);
        QMetaObject::invokeMethod(&messageBox, &QEventLoop::quit, Qt::QueuedConnection);
        messageBox.exec();
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(quillmark::SharedConnection->isOpen());
        EXPECT_TRUE(programEnds.empty());
    }
    QCoreApplication::processEvents(); // the loop is over
    EXPECT_EQ(messages.texts(), QStringList{kExitQuestion});
    EXPECT_EQ(programEnds, std::vector<int>{0});
    EXPECT_FALSE(quillmark::SharedConnection->isOpen());
}

} // namespace
