/*
 * Registers the History command so that it opens a Frmfpyjcx window over the given parent and runs
 * it modally.
 */
#include "quillmark/verification/HistoryWindows.h"

#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/verification/Frmfpyjcx.h"

namespace quillmark {

void registerHistoryWindows()
{
    setCommandWindow(CommandWindow::History, [](QWidget* parent) { openWindow<Frmfpyjcx>(parent)->exec(); });
}

} // namespace quillmark
