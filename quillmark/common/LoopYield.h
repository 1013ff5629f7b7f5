#pragma once
// Keeps windows repainting during a long loop: about every 30 ms (never after every row) the loop
// hands pending events to the event loop. A loop calls maybeYield() per row, or asks isDue() when
// it has more to do before it yields (a status text) and then calls yieldNow().
//
// A yield handles everything but user input: keys, clicks and wheel turns wait until the loop is
// over, so no command can start inside a loop that owns shared state (the shared record set, an
// open transaction, a file being written) and no window changes under it.
#include <QtGlobal>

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

} // namespace quillmark
