#pragma once
// The windows name Windows fonts (宋体, 楷体_GB2312, MS Sans Serif, ...). These names resolve to the
// Chinese faces installed here: the plain faces to WenQuanYi Micro Hei, the Kai faces to AR PL UKai.
#include <QString>
#include <QStringList>

namespace quillmark {

// The installed faces a Windows font name stands for, best first (empty for other names).
QStringList installedFacesFor(const QString& windowsFontName);

// Registers every substitution with QFont; called once at start-up before any window is created.
void installWindowsFontSubstitutes();

} // namespace quillmark
