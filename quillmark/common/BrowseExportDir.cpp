#include "quillmark/common/BrowseExportDir.h"

#include "platform/files/FileNames.h"
#include "platform/services/DialogService.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {

void BrowseExportDir(QWidget* parent, const QString& title, const QString& start)
{
    ExportDir.clear();
    const QString chosen = services::DialogService::instance().existingDirectory(parent, title, start);
    if (!chosen.isEmpty())
        ExportDir = files::chosenPath(chosen);
}

} // namespace quillmark
