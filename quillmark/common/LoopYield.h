#pragma once
// Keeps windows repainting during a long loop: about every 30 ms (never after every row) the loop
// pauses and hands pending events to the event loop. A loop calls maybeYield() per row, or asks
// isDue() when it has more to do before it pauses (a status text) and then calls yieldNow().
//
// A LoopYield object is its loop, from its construction to its end. No command starts inside a loop
// that owns shared state (the shared record set, an open transaction, a file being written) and no
// window changes or goes away under it. Every loop that pauses greys out the window it works on
// (DisabledWhileRunning). In a pause:
// - user input (keys, clicks, wheel turns, shortcuts, input method text) for a disabled control or
//   window is dropped, as a greyed-out window tells the operator; input for anything else is held;
//   pointer moves are dropped, since they start nothing;
// - a close request to a window (its close button, a posted close, a close() that a timer calls) is
//   refused when the window is greyed out and held otherwise, so no window closes and the program
//   never ends inside a loop; a dialog finished in a pause (accept(), reject(), done()) closes with
//   its result once the loop is over, greyed out or not;
// - deferred deletes are held.
// What a loop holds is handed on once, in its order and ahead of what is queued then, when the loop
// ends; no event loop opened meanwhile (a message box of the loop's body) sees it. Held input is
// delivered only in the event loop level that ran the loop, and only to a control that can take
// input then (shown, enabled, its window not blocked by a modal window); otherwise it is dropped:
// an event loop that takes control first (a modal window's exec() after a load) belongs to a window
// that blocks it. The same rule holds in every pause. Close requests and finished dialogs are
// carried out whichever event loop takes them; a held deferred delete deletes its object once
// control is back in the event loop that ran the loop. A loop made while another one runs at the
// same event loop level is part of that one, and the outermost one hands on what they held. Event
// loops opened inside a pause (a message box a timer opens) take their input as usual.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace quillmark {

class HeldInput;

class LoopYield
{
public:
    // Milliseconds on a steady clock; tests pass their own to step time without waiting.
    using Milliseconds = std::function<qint64()>;

    explicit LoopYield(Milliseconds now = {});
    ~LoopYield();
    LoopYield(const LoopYield&) = delete;
    LoopYield& operator=(const LoopYield&) = delete;

    // Whether 30 ms have passed since the start or the last pause.
    bool isDue() const;
    // Pauses now: handles pending events.
    void yieldNow();
    // Pauses when a pause is due.
    void maybeYield();

    // Whether a loop is running.
    static bool isRunning();
    // Closes the window once every running loop is over, as its close button does then.
    static void closeWhenOver(QWidget* window);
    // The clock of the loops made without one from now on; an empty one puts the steady clock back.
    static void setDefaultClock(Milliseconds now);

private:
    Milliseconds m_now;
    qint64 m_since;
    std::unique_ptr<HeldInput> m_ownHold; // the outermost loop of an event loop level owns the hold
    HeldInput* m_hold;
};

// Greys out a window while a long loop runs and gives it back its own enabled state and the control
// that had its focus afterwards, also when the loop ends by an exception. Input that reached the
// window while it was greyed out is dropped before it takes input again. It is part of the loop:
// what the loop holds is handed on after the window takes input again. With disable == false (a
// loop that does not yield) or for a window already disabled it leaves the window alone.
class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QWidget* window, bool disable = true);
    ~DisabledWhileRunning();
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    LoopYield m_loop;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus; // greying out takes the focus away
    bool m_disabledHere;
};

} // namespace quillmark
