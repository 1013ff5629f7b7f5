#pragma once
// Keeps windows repainting during a long loop: about every 30 ms (never after every row) the loop
// hands pending events to the event loop. A loop calls maybeYield() per row, or asks isDue() when
// it has more to do before it yields (a status text) and then calls yieldNow().
//
// No command starts inside a loop that owns shared state (the shared record set, an open
// transaction, a file being written) and no window changes or goes away under it: during a yield,
// user input (keys, clicks, wheel turns, shortcuts, a close from the window system) for a disabled
// control or window is dropped, as a greyed-out window tells the operator, and input for anything
// else is held and posted again, in its order and ahead of what was queued after it, when the yield
// is over. Deferred deletes wait in the same way until the loop is over. Event loops opened inside
// a yield (a message box) take their input as usual.
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillmark {

class LoopYield
{
public:
    // Milliseconds on a steady clock; tests pass their own to step time without waiting.
    using Milliseconds = std::function<qint64()>;

    explicit LoopYield(Milliseconds now = {});
    // Whether 30 ms have passed since the start or the last yield.
    bool isDue() const;
    // Handles pending events now.
    void yieldNow();
    // Handles pending events when they are due.
    void maybeYield();

private:
    Milliseconds m_now;
    qint64 m_since;
};

// Greys out a window while a long loop runs and gives it back its own enabled state afterwards, also
// when the loop ends by an exception. Input that reached the window while it was greyed out is
// dropped before it takes input again. With disable == false (a loop that does not yield) or for a
// window already disabled it leaves the window alone.
class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QWidget* window, bool disable = true);
    ~DisabledWhileRunning();
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QPointer<QWidget> m_window;
    bool m_disabledHere;
};

} // namespace quillmark
