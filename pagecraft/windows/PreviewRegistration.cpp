// Gives the engine its preview window when the library loads.
#include "pagecraft/engine/PreviewOpener.h"
#include "pagecraft/windows/frmPreview.h"

namespace pagecraft {
namespace {

// Modal without an owner; returns when the window closes. The window computes the pages.
void openPreview(Report& report)
{
    frmPreview window(&report);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

[[maybe_unused]] const bool previewRegistered = (setPreviewOpener(&openPreview), true);

} // namespace
} // namespace pagecraft
