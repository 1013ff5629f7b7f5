#pragma once
// The start of the program: the process's runtime folder, the application's settings (locale, font
// names, Enter handling, ending only through the exit step) and the login window, shown.
class QApplication;

namespace quillmark {

class Login;

// Gives the process a private runtime folder when XDG_RUNTIME_DIR is not set, so Qt does not warn
// about it on every start: "quillmark-runtime-<uid>" in the temporary folder (mode 0700, made when
// missing and used only when it is this user's private folder), else a new unique folder. Call
// before the application object is made.
void ProvideRuntimeFolder();

// Prepares the application (Chinese (China) as the default locale, so dates read as they do on a
// Chinese system) and shows the login window (its load step has run).
Login* StartProgram(QApplication& app);

// Destroys the windows still open when the event loop has ended.
void DestroyOpenWindows();

} // namespace quillmark
