#pragma once
// The program's folder, which holds "Invoice.mdb", "set.ini" and the database password setting.
#include <QString>

namespace quillmark {

// The folder of the running program, always ending in exactly one "/" (or the folder a test set).
QString programFolder();

// Makes programFolder() answer the given folder (tests; an empty text goes back to the real one).
void setProgramFolder(const QString& folder);

// The folder with exactly one trailing "/".
QString withTrailingSeparator(const QString& folder);

} // namespace quillmark
