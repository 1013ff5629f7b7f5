#include "quillmark/shell/CommandWindowSetup.h"

#include "quillmark/admin/AdminWindows.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
    registerAdminWindows();
}

} // namespace quillmark
