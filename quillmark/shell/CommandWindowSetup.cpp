#include "quillmark/shell/CommandWindowSetup.h"

#include "quillmark/admin/AdminWindows.h"
#include "quillmark/printing/PrintingWindows.h"
#include "quillmark/queries/QueryWindows.h"
#include "quillmark/verification/HistoryWindows.h"
#include "quillmark/verification/VerificationWindows.h"

namespace quillmark {

// One call per subsystem that has command windows; each registers its own openers.
void registerCommandWindows()
{
    registerVerificationWindows();
    registerPrintingWindows();
    registerAdminWindows();
    registerQueryWindows();
    registerHistoryWindows();
}

} // namespace quillmark
