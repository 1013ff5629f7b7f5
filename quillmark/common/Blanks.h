#pragma once
// Blanks at the ends of a text, as the program's text routines see them: only the space character
// counts as a blank (tabs and other white space stay).
#include <QString>
#include <QStringView>

namespace quillmark {

// The text without the spaces at both ends.
QString trimBlanks(QStringView text);

// True when the text is empty or holds only spaces.
bool isBlank(QStringView text);

} // namespace quillmark
