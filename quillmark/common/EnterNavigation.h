#pragma once
// Enter in a one-line field moves the focus to the next field, as Tab does, in every window of the
// program, except in a window that has a default button: there Enter activates that button.
// A window whose fields move on Enter therefore leaves its buttons without autoDefault.
// Enter on a push or tool button that has the focus presses that button, whatever the default is.
class QObject;
class QWidget;

namespace quillmark {

// Installs the Enter handling for the whole application (once; later calls do nothing).
void installEnterNavigation();

// Whether Enter pressed in the given widget moves the focus on.
bool enterMovesFocus(const QWidget* widget);

} // namespace quillmark
