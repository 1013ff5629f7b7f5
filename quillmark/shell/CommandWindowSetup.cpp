#include "quillmark/shell/CommandWindowSetup.h"

#include "quillmark/verification/VerificationWindows.h"
#include "quillmark/printing/PrintingWindows.h"
#include "quillmark/admin/AdminWindows.h"
#include "quillmark/queries/QueryWindows.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
    registerVerificationWindows();
    registerPrintingWindows();
    registerAdminWindows();
    registerQueryWindows();
}

} // namespace quillmark
