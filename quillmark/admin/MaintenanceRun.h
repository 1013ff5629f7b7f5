#pragma once
// What the backup, restore and cleanup windows share while an operation runs: the caption tells
// the progress and the pointer over the window is the wait cursor; afterwards the caption tells
// the outcome. Also the errno groups that get messages of their own, the reopen that every
// backup or restore ends with, and how a run's outcome is told to the operator.
#include "platform/database/FileHolders.h"
#include "platform/services/MessageService.h"

#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace database {
class Error;
}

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

// How a backup or restore ended that put its new file in place.
struct PlacedFile
{
    // Why the new file is not confirmed on disk (its folder could not be flushed, so a power loss
    // may still undo the step); "" when it is.
    QString notConfirmed;
    // The other programs that still have the replaced file open once the new one is in place: they
    // see the old data and cannot save until they are started again.
    QList<database::FileHolder> oldFileHolders;
    // Whether the look for them could not be made (no /proc to look in, say): such programs may be
    // there unseen.
    bool oldFileHoldersUnknown = false;
};

// How a backup or restore ended: its new file in place and on disk; in place but not confirmed
// on disk; or failed, the earlier file left as it was.
enum class RunOutcome { Done, NotConfirmed, Failed };

// What a backup or restore window shows when a run ends: the window's caption, then one message.
struct RunReport
{
    RunOutcome outcome = RunOutcome::Failed;
    QString caption;
    QString text;
    QString title;
    services::MessageIcon icon = services::MessageIcon::None;
};

// The texts of one kind of run (backup, restore).
struct RunTexts
{
    QString doneCaption;
    QString doneText;
    // Followed by a line break and the reason.
    QString notConfirmedCaption;
    QString notConfirmedText;
    QString failedCaption;
    services::MessageIcon failedIcon;
    // The message of a failure; every failure leaves the earlier file in place.
    std::function<QString(const database::Error&, int systemError)> failedText;
    // Added on a line of its own to the message of a run whose replaced file other programs still
    // hold (the message is then a warning).
    std::function<QString(const QList<database::FileHolder>&)> oldFileHeldText;
    // Added instead, the same way, when the run could not look for such programs.
    QString oldFileUncheckedText;
};

// Runs run and tells how it ended in texts' words; a database::Error it throws is a failure.
RunReport runAndReport(const std::function<PlacedFile()>& run, const RunTexts& texts);

// The message of a failure that has none of its own: the errno, a line break and the error's text.
QString errnoAndText(const database::Error& error, int systemError);

// Shows report over window: the caption, then the message.
void showRunReport(QWidget* window, BusyWindow& busy, const RunReport& report);

// After a successful run: the run's button is disabled and the quit button takes the focus. Called
// once the window takes input again, since a disabled window gives no widget the focus.
void offerQuitAfterSuccess(QPushButton* run, QPushButton* quit);

// Path or file access errors and devices that are not ready (the backup's own message).
bool isDeviceNotReady(int systemError);
// A file or path that does not exist (the restore's own message).
bool isNotFound(int systemError);

// The database file the program uses.
QString liveDatabasePath();

// Reopens the shared connection on the database file when it is not open (after any backup or
// restore, whatever its outcome); a failure is reported with a critical message, never thrown.
void reopenSharedDatabase(QWidget* parent);

} // namespace quillmark
