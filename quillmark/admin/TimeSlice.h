#pragma once
// Long loops of the administration windows hand the event loop its turn about every 30 ms, not
// after every row: painting goes on while the loop runs at nearly the speed of a loop that never
// yields. The window is disabled meanwhile, so no input reaches it.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

namespace quillmark {

class TimeSlice
{
public:
    TimeSlice() { m_timer.start(); }

    void yieldWhenDue()
    {
        if (m_timer.elapsed() < kSliceMs)
            return;
        QCoreApplication::processEvents();
        m_timer.restart();
    }

private:
    static constexpr qint64 kSliceMs = 30;
    QElapsedTimer m_timer;
};

// Keeps a window disabled while a long loop runs, also when the loop ends by an exception.
class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QWidget* window, bool disable = true) : m_window(window)
    {
        if (disable)
            m_window->setEnabled(false);
    }
    ~DisabledWhileRunning() { m_window->setEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QWidget* m_window;
};

} // namespace quillmark
