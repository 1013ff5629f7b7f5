#pragma once
// The timer of a small window that animates by counting ticks (the sending-print-command window,
// the communicating window): a QTimer named "Timer1" in the window, started at once, and the number
// of ticks run. Each tick runs the window's step with that number; the step says how counting goes
// on. tick() is public so a caller or test can drive the window without waiting.
#include <QtGlobal>

#include <functional>

class QTimer;
class QWidget;

namespace quillmark {

class TickTimer
{
public:
    enum class Next {
        Count,      // the tick is counted
        StartAgain, // the tick was the first of a new round: the count goes back to 1
        Stop,       // the timer stops; the tick is not counted
    };
    using Step = std::function<Next(int ticks)>;

    TickTimer(QWidget* window, int intervalMs, Step step);
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    void tick();
    int count() const { return m_ticks; }
    void stop();

private:
    QTimer* m_timer;
    Step m_step;
    int m_ticks = 0;
};

} // namespace quillmark
