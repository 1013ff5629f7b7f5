#include "quillmark/shell/CommandWindowSetup.h"

#include "quillmark/verification/HistoryWindows.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
    registerHistoryWindows();
}

} // namespace quillmark
