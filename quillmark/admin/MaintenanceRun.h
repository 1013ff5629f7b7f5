#pragma once
// What the backup, restore and cleanup windows share while an operation runs: the caption tells
// the progress and the pointer over the window is the wait cursor; afterwards the caption tells
// the outcome. Also the errno groups that get messages of their own, and the reopen that every
// failed backup or restore ends with.
#include <QString>

class QPushButton;
class QWidget;

namespace quillmark {

class BusyWindow
{
public:
    BusyWindow(QWidget* window, const QString& runningCaption);
    ~BusyWindow();
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

    void finish(const QString& outcomeCaption);

private:
    QWidget* m_window;
};

// After a successful run: the run's button is disabled and the quit button takes the focus. Called
// once the window takes input again, since a disabled window gives no widget the focus.
void offerQuitAfterSuccess(QPushButton* run, QPushButton* quit);

// Path or file access errors and devices that are not ready (the backup's own message).
bool isDeviceNotReady(int systemError);
// A file or path that does not exist (the restore's own message).
bool isNotFound(int systemError);

// The database file the program uses.
QString liveDatabasePath();

// Reopens the shared connection on the database file when it is not open; a failure is reported
// with a critical message, never thrown.
void reopenAfterFailure(QWidget* parent);

} // namespace quillmark
