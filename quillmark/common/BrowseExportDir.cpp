/*
 * Sets the shared ExportDir to the path chooseFolder returns, replacing any earlier value.
 */
#include "quillmark/common/BrowseExportDir.h"

#include "platform/services/FileChoice.h"
#include "quillmark/common/mDateBase.h"

namespace quillmark {

void BrowseExportDir(QWidget* parent, const QString& title, const QString& start)
{
    ExportDir = services::chooseFolder(parent, title, start).path;
}

} // namespace quillmark
