#pragma once
// Keeps a window repainting during a long loop: about every 30 ms pending events other than user
// input are handled, so no click or key can start another command inside the loop. A loop calls
// maybeYield() per row, or asks isDue() when it has more to do before it yields (a status text).
#include <QElapsedTimer>

namespace quillmark {

class LoopYield
{
public:
    LoopYield();
    // Whether 30 ms have passed since the last yield.
    bool isDue() const;
    // Handles pending non-input events now.
    void yieldNow();
    // Handles pending non-input events when they are due.
    void maybeYield();

private:
    QElapsedTimer m_since;
};

} // namespace quillmark
