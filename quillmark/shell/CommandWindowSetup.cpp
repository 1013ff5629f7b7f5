#include "quillmark/shell/CommandWindowSetup.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
}

} // namespace quillmark
