// Compiled with the engine's include folders only: the public and platform headers resolve, the
// window header must not.
#include "pagecraft/Report.h"
#include "platform/services/MessageService.h"
#include "pagecraft/windows/frmPreview.h"
