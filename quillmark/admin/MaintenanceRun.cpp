/*
 * Drives one backup or restore run from the window's side. A BusyWindow is made first and sets the
 * running caption and the wait cursor. runAndReport calls the run and turns its PlacedFile, or the
 * database::Error it throws, into a RunReport. showRunReport then hands that report's caption to
 * the same BusyWindow before the message shows, and reopenSharedDatabase follows whatever the
 * outcome. The errno helpers sort a failure's errno into groups that the windows' failedText
 * callbacks can word on their own.
 */
#include "quillmark/admin/MaintenanceRun.h"

#include "platform/database/Connection.h"
#include "platform/database/DatabaseCopy.h"
#include "platform/database/DatabaseError.h"
#include "platform/services/MessageService.h"
#include "quillmark/common/mDateBase.h"

#include <QPushButton>
#include <QWidget>
#include <cerrno>

namespace quillmark {

BusyWindow::BusyWindow(QWidget* window, const QString& runningCaption)
    : m_window(window)
{
    m_window->setWindowTitle(runningCaption);
    m_window->setCursor(Qt::WaitCursor);
}

// Also clears the cursor when finish never ran, for instance when run throws something other than
// database::Error and the stack unwinds past the report.
BusyWindow::~BusyWindow() { m_window->unsetCursor(); }

void BusyWindow::finish(const QString& outcomeCaption)
{
    m_window->setWindowTitle(outcomeCaption);
    m_window->unsetCursor();
}

namespace {

// What a run's message adds about the programs that may still hold its replaced file; "" nothing.
QString oldFileHoldersText(const PlacedFile& placed, const RunTexts& texts)
{
    // The holders' own text is used only when some were found and the callback is set. Otherwise
    // the unknown flag decides, so a run with holders but no callback gives "" unless the look
    // also failed.
    if (!placed.oldFileHolders.isEmpty() && texts.oldFileHeldText)
        return texts.oldFileHeldText(placed.oldFileHolders);
    return placed.oldFileHoldersUnknown ? texts.oldFileUncheckedText : QString();
}

} // namespace

RunReport runAndReport(const std::function<PlacedFile()>& run, const RunTexts& texts)
{
    using services::MessageIcon;
    try {
        const PlacedFile placed = run();
        // A non-empty notConfirmed picks NotConfirmed, and its reason goes on its own line after
        // notConfirmedText.
        RunReport report =
            placed.notConfirmed.isEmpty()
                ? RunReport{RunOutcome::Done, texts.doneCaption, texts.doneText, QStringLiteral("成功"), MessageIcon::Information}
                : RunReport{RunOutcome::NotConfirmed, texts.notConfirmedCaption,
                            texts.notConfirmedText + QLatin1Char('\n') + placed.notConfirmed, QStringLiteral("警告"),
                            MessageIcon::Warning};
        // Holder text downgrades even a Done report to a warning. Only the title and icon change;
        // the outcome and caption stay as chosen above.
        if (const QString heldText = oldFileHoldersText(placed, texts); !heldText.isEmpty()) {
            report.text += QLatin1Char('\n') + heldText;
            report.title = QStringLiteral("警告");
            report.icon = MessageIcon::Warning;
        }
        return report;
    } catch (const database::Error& error) {
        // Only a CopyError carries an errno, so any other database::Error reaches failedText with
        // 0. Exceptions not derived from database::Error are not caught here.
        const auto* copyError = dynamic_cast<const database::CopyError*>(&error);
        return {RunOutcome::Failed, texts.failedCaption, texts.failedText(error, copyError ? copyError->systemError() : 0),
                QStringLiteral("失败"), texts.failedIcon};
    }
}

QString errnoAndText(const database::Error& error, int systemError)
{
    // For systemError 5 and text "x", the result is "5\nx".
    return QString::number(systemError) + QLatin1Char('\n') + error.text();
}

void showRunReport(QWidget* window, BusyWindow& busy, const RunReport& report)
{
    // The outcome caption is set and the cursor cleared before the message box opens, so the
    // window already shows the outcome behind it.
    busy.finish(report.caption);
    services::showMessage(window, report.text, report.title, report.icon);
}

void offerQuitAfterSuccess(QPushButton* run, QPushButton* quit)
{
    run->setEnabled(false);
    quit->setFocus();
}

bool isDeviceNotReady(int systemError)
{
    // ENOENT and ENOTDIR are in this group and also in isNotFound, so a caller that tests both
    // decides which message wins by the order of its tests.
    switch (systemError) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EACCES:
    case EPERM:
    case EROFS:
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOMEDIUM:
        return true;
    default:
        return false;
    }
}

bool isNotFound(int systemError) { return systemError == ENOENT || systemError == ENOTDIR; }

// Joined with no separator added, so AppPath must already end with one.
QString liveDatabasePath() { return AppPath + kDatabaseFileName; }

void reopenSharedDatabase(QWidget* parent)
{
    // A null SharedConnection counts as not open. A connection that the run already reopened is
    // left as it is.
    if (SharedConnection && SharedConnection->isOpen())
        return;
    try {
        OpenDbConnection(liveDatabasePath());
    } catch (const database::Error& error) {
        // The error is shown and swallowed, so the caller goes on with no open connection.
        services::showMessage(parent, QStringLiteral("数据库无法重新打开：\n") + error.text(), QStringLiteral("错误"),
                              services::MessageIcon::Critical);
    }
}

} // namespace quillmark
