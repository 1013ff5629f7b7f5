#pragma once
// The program's help file, registered at start-up by its path. No command opens it and there is no
// viewer for it here; the path is kept for whatever shows help later.
#include <QString>

namespace quillmark {

inline const QString kHelpFileName = QStringLiteral("Vandry_InvoiceHelp.chm");

void setHelpFile(const QString& path);
QString helpFile();

} // namespace quillmark
