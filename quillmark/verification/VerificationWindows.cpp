/*
 * Binds the verification-entry command to a function that opens a Frmfpxxlr window under the given
 * parent and runs it with exec().
 */
#include "quillmark/verification/VerificationWindows.h"

#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/verification/Frmfpxxlr.h"

namespace quillmark {

void registerVerificationWindows()
{
    setCommandWindow(CommandWindow::VerificationEntry, [](QWidget* parent) { openWindow<Frmfpxxlr>(parent)->exec(); });
}

} // namespace quillmark
