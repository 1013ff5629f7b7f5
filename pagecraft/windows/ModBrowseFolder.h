#pragma once
// The folder picker of the image export: the platform's folder dialog through the dialog service.
#include "pagecraft/Global.h"

#include <QString>

class QWidget;

namespace pagecraft {

// The chosen folder's full path, or an empty text when the user cancels. Only folders of the file
// system can be chosen; the path keeps every character, whatever its length, and a folder whose
// name is no UTF-8 keeps its own bytes. When two folders show the chosen name the user is told so
// and the text is empty (see services::chooseFolder).
PAGECRAFT_EXPORT QString BrowseForFolder(QWidget* owner, const QString& title);

} // namespace pagecraft
