#include "quillmark/shell/CommandWindowSetup.h"

#include "quillmark/queries/QueryWindows.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
    registerQueryWindows();
}

} // namespace quillmark
