#pragma once
// The database password of the installation: random upper-case letters drawn by the setup tool
// (six in installations of earlier versions) and kept in a file of the program folder that only its
// owner can read. The program reads it before
// the first open and never shows, logs or stores it anywhere else.
#include <QString>

namespace quillmark {

// The name of the file in the program folder that holds the database password.
inline const QString kDbPasswordFileName = QStringLiteral("Invoice.key");

// The database password kept in folder, or "" when the file is missing or unreadable.
QString readDbPassword(const QString& folder);

} // namespace quillmark
