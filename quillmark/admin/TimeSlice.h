#pragma once
// Long loops of the administration windows hand the event loop its turn about every 30 ms, not
// after every row: painting goes on while the loop runs at nearly the speed of a loop that never
// yields. The window is disabled meanwhile, so no input reaches it.
#include <QCoreApplication>
#include <QElapsedTimer>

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

} // namespace quillmark
