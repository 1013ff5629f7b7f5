// The main window while another window's loop runs: a close request waits until the loop is over,
// so nothing the loop reads (the shared record set) is freed under it, and a shortcut pressed while
// a modal window loads is dropped.
#include "quillmark/shell/frmMain.h"

#include "tests/support/ShellFixture.h"

#include "platform/database/Recordset.h"
#include "quillmark/common/LoopYield.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/shell/CommandWindowSetup.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTest>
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

// Runs an action in the n-th pause from now: an event that each pause delivers once and posts again.
class InPause : public QObject
{
public:
    InPause(int pause, std::function<void()> action)
        : m_left(pause)
        , m_action(std::move(action))
    {
        QCoreApplication::postEvent(this, new QEvent(kCount));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != kCount)
            return QObject::event(event);
        if (--m_left == 0)
            m_action();
        else
            QCoreApplication::postEvent(this, new QEvent(kCount));
        return true;
    }

private:
    static constexpr QEvent::Type kCount = QEvent::Type(QEvent::User + 7);
    int m_left;
    std::function<void()> m_action;
};

// Notes the class of every dialog shown and sends away at once any but the one let stay.
class ShownDialogs : public QObject
{
public:
    explicit ShownDialogs(const char* staying) : m_staying(staying) { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownDialogs() override { QCoreApplication::instance()->removeEventFilter(this); }
    QStringList classes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !dialog || !dialog->isWindow())
            return false;
        classes << QString::fromLatin1(dialog->metaObject()->className());
        if (qstrcmp(dialog->metaObject()->className(), m_staying) != 0)
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }

private:
    const char* m_staying;
};

// F3 (纳税人基本信息设置) or Ctrl+F1 (the entry checks) pressed on the main window while 发票代码设置
// fills its list, in any pause of the fill: the code table is modal once filled, so the key is
// dropped, and nothing opens over the code table or after it.
TEST_F(CloseDuringLoop, AShortcutPressedWhileTheCodeTableLoadsIsDropped)
{
    constexpr int kRows = 3;
    constexpr int kPausesOfTheFill = kRows + 1; // one per row and the one before the window takes input again
    execute(QStringLiteral("INSERT INTO FPDM (FPDM) VALUES ('100001'), ('100002'), ('100003')"));
    frmMain* main = openMain();
    QAction* codeTable = main->findChild<QAction*>(QStringLiteral("mnufpdmsz"));
    const struct
    {
        const char* name;
        QKeySequence keys;
    } shortcuts[] = {{"F3", QKeySequence(Qt::Key_F3)}, {"Ctrl+F1", QKeySequence(Qt::CTRL | Qt::Key_F1)}};
    for (const auto& shortcut : shortcuts) {
        for (int pause = 1; pause <= kPausesOfTheFill; ++pause) {
            SCOPED_TRACE(std::string(shortcut.name) + " in pause " + std::to_string(pause));
            main->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(main));
            messages.clear();
            const ShownDialogs shown("quillmark::frmfpdmsz");
            bool pressedInTheFill = false;
            const InPause press(pause, [&] {
                pressedInTheFill = LoopYield::isRunning() && QApplication::activeWindow() == main;
                QTest::keySequence(main, shortcut.keys);
            });
            shell_testing::duringModal([codeTable] { codeTable->trigger(); },
                                       [](QWidget* editor) {
                                           QCoreApplication::processEvents();
                                           editor->close();
                                       });
            QCoreApplication::processEvents();

            EXPECT_TRUE(pressedInTheFill);
            EXPECT_EQ(shown.classes.join(u',').toStdString(), "quillmark::frmfpdmsz");
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        }
    }
}

} // namespace
