/*
 * Opens the platform folder dialog at the user's desktop folder and returns the path from the
 * service's result.
 */
#include "pagecraft/windows/ModBrowseFolder.h"

#include "platform/services/FileChoice.h"

#include <QStandardPaths>

namespace pagecraft {

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return services::chooseFolder(owner, title, desktop).path;
}

} // namespace pagecraft
