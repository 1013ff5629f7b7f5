#pragma once
// The folder picker of the exporting windows.
#include <QString>

class QWidget;

namespace quillmark {

// Asks for a folder under the given title, starting in start. ExportDir becomes the chosen folder
// with "/" in place of any "\", or "" when the user cancelled.
void BrowseExportDir(QWidget* parent, const QString& title, const QString& start = {});

} // namespace quillmark
