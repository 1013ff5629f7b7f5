#include "quillmark/common/ProgramImages.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerImages() { Q_INIT_RESOURCE(images); }

namespace quillmark {

void loadProgramImages()
{
    static const bool registered = (registerImages(), true);
    Q_UNUSED(registered);
}

} // namespace quillmark
