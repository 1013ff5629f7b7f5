#include "pagecraft/windows/ModBrowseFolder.h"

#include "platform/services/DialogService.h"

#include <QStandardPaths>

namespace pagecraft {

QString BrowseForFolder(QWidget* owner, const QString& title)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return services::DialogService::instance().existingDirectory(owner, title, desktop);
}

} // namespace pagecraft
