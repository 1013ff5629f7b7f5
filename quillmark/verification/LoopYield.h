#pragma once
// Keeps a window repainting during a long loop: the loop calls due() before each row, and about
// every 30 ms pending events other than user input are handled, so no click or key can start
// another command inside the loop.
#include <QElapsedTimer>

namespace quillmark {

class LoopYield
{
public:
    LoopYield();
    // Handles pending non-input events when 30 ms have passed since the last time.
    void due();

private:
    QElapsedTimer m_since;
};

} // namespace quillmark
