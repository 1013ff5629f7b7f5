/*
 * Tests frmInfo, a frameless window in which a 20 ms timer ticks a 0 to 150 progress bar, and the
 * tick after the bar is full closes the window. show() opens it the way the print command does and
 * returns the open window if there is one. TearDown deletes every registered window, so each test
 * starts without one.
 */
#include "quillmark/printing/frmInfo.h"

#include "quillmark/common/CenterTopmost.h"
#include "quillmark/common/WindowRegistry.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using quillmark::frmInfo;

QProgressBar* bar(frmInfo* window) { return window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")); }

class SendingWindow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (QWidget* window : quillmark::WindowRegistry::instance().windows())
            delete window;
        // Deferred deletions queued so far run now, so no window object outlives the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows the window as the print command does: the open one, or a new one.
    static frmInfo* show()
    {
        frmInfo* window = quillmark::openWindow<frmInfo>();
        quillmark::CenterTopmost(window);
        return window;
    }
};

TEST_F(SendingWindow, LoadsWithAnEmptyBarAndARunningTimer)
{
    frmInfo* window = show();
    EXPECT_EQ(bar(window)->minimum(), 0);
    EXPECT_EQ(bar(window)->maximum(), 150);
    EXPECT_EQ(bar(window)->value(), 0);
    const auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 20);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(SendingWindow, ShowsItsMessageInASmallFixedWindow)
{
    frmInfo* window = show();
    const auto* message = window->findChild<QLabel*>(QStringLiteral("Label1"));
    EXPECT_EQ(message->text(), QStringLiteral("正在发送打印命令"));
    EXPECT_EQ(message->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(message->font().pointSizeF(), 9.75);
    EXPECT_EQ(window->size(), QSize(274, 150));
}

TEST_F(SendingWindow, BarShowsTheFirst151TicksAndThe152ndCloses)
{
    QPointer<frmInfo> window = show();
    // With the timer stopped, only manual tick() calls advance the bar, so nothing can overtake
    // the expected values.
    window->stopTimer();
    for (int tick = 0; tick <= 150; ++tick) {
        window->tick();
        // The first tick shows 0, so tick n shows n and the 151st shows the full 150.
        ASSERT_EQ(bar(window)->value(), tick);
    }
    EXPECT_TRUE(window->isVisible());
    window->tick();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(quillmark::openWindowOf<frmInfo>(), nullptr);
}

TEST_F(SendingWindow, ShowingAgainWhileOpenKeepsTheCountAndAfterClosingStartsAtZero)
{
    frmInfo* first = show();
    first->stopTimer();
    for (int tick = 0; tick < 40; ++tick)
        first->tick();
    EXPECT_EQ(show(), first);
    EXPECT_EQ(first->tickCount(), 40);

    first->close();
    frmInfo* second = show();
    EXPECT_EQ(second->tickCount(), 0);
    EXPECT_EQ(bar(second)->value(), 0);
}

TEST_F(SendingWindow, StoppedTimerRunsNoMoreTicks)
{
    frmInfo* window = show();
    window->stopTimer();
    const int ticks = window->tickCount();
    // 60 ms spans three 20 ms intervals, so a running timer would have ticked.
    QTest::qWait(60);
    EXPECT_EQ(window->tickCount(), ticks);
}

} // namespace
