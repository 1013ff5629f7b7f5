#pragma once
// The start of the program: the application's settings (font names, Enter handling, ending only
// through the exit step) and the login window, shown.
class QApplication;

namespace quillmark {

class Login;

// Prepares the application and shows the login window (its load step has run).
Login* StartProgram(QApplication& app);

// Destroys the windows still open when the event loop has ended.
void DestroyOpenWindows();

} // namespace quillmark
