#pragma once
// The folder picker of the exporting windows.
#include <QString>

class QWidget;

namespace quillmark {

// Asks for a folder under the given title, starting in start. ExportDir becomes the chosen folder
// exactly as chosen ("\" is an ordinary character of a name), or "" when the user cancelled. A
// folder whose name is no UTF-8 keeps its own bytes; when two folders show the chosen name the
// user is told so and ExportDir is "" (see services::chooseFolder).
void BrowseExportDir(QWidget* parent, const QString& title, const QString& start = {});

} // namespace quillmark
