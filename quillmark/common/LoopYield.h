#pragma once
// Keeps windows repainting during a long loop: about every 30 ms (never after every row) the loop
// hands pending events to the event loop. A loop calls maybeYield() per row, or asks isDue() when
// it has more to do before it yields (a status text) and then calls yieldNow().
//
// Which events a yield handles:
// - UserInput::Held (the default): everything but user input. Keys, clicks and wheel turns wait
//   until the loop is over, so no command can start inside the loop. Use it for every loop that
//   owns shared state (the shared record set, an open transaction, a file being written) or whose
//   window must not change under it (rows of a list being filled or ticked).
// - UserInput::Handled: all events, input included. Only for a loop that owns no shared state and
//   that the operator may interrupt on purpose (a stop button it checks per row); everything else
//   in its window is disabled meanwhile.
#include <QtGlobal>

#include <functional>

namespace quillmark {

class LoopYield
{
public:
    enum class UserInput { Held, Handled };
    // Milliseconds on a steady clock; tests pass their own to step time without waiting.
    using Milliseconds = std::function<qint64()>;

    explicit LoopYield(UserInput input = UserInput::Held, Milliseconds now = {});
    // Whether 30 ms have passed since the start or the last yield.
    bool isDue() const;
    // Handles pending events now.
    void yieldNow();
    // Handles pending events when they are due.
    void maybeYield();

private:
    UserInput m_input;
    Milliseconds m_now;
    qint64 m_since;
};

} // namespace quillmark
