#pragma once
// The start of the program: the application's settings (locale, font names, Enter handling, ending
// only through the exit step) and the login window, shown. The process's runtime folder comes first,
// from main (platform/files/RuntimeFolder.h).
class QApplication;

namespace quillmark {

class Login;

// Prepares the application (Chinese (China) as the default locale, so dates read as they do on a
// Chinese system) and shows the login window (its load step has run).
Login* StartProgram(QApplication& app);

// Destroys the windows still open when the event loop has ended.
void DestroyOpenWindows();

} // namespace quillmark
