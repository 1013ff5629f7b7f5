#pragma once
// The folder picker of the image export: the platform's folder dialog through the dialog service.
#include "pagecraft/Global.h"

#include <QString>

class QWidget;

namespace pagecraft {

// The chosen folder's full path, or an empty text when the user cancels. Only folders of the file
// system can be chosen; the path keeps every character, whatever its length.
PAGECRAFT_EXPORT QString BrowseForFolder(QWidget* owner, const QString& title);

} // namespace pagecraft
