#include "quillmark/common/BrowseExportDir.h"

#include "platform/services/DialogService.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {

void BrowseExportDir(QWidget* parent, const QString& title, const QString& start)
{
    ExportDir.clear();
    QString chosen = services::DialogService::instance().existingDirectory(parent, title, start);
    ExportDir = chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace quillmark
