#pragma once
// Titles of the program's message boxes that many windows share.
#include <QString>

namespace quillmark {

// The title of a plain notice: a missing choice, a finished step.
inline const QString kHint = QStringLiteral("提示");

} // namespace quillmark
