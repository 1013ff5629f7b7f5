#include "quillmark/shell/CommandWindowSetup.h"

#include "quillmark/verification/HistoryWindows.h"
#include "quillmark/verification/VerificationWindows.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
    registerVerificationWindows();
    registerHistoryWindows();
}

} // namespace quillmark
