#include "quillmark/admin/MaintenanceRun.h"

#include "platform/database/Connection.h"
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

BusyWindow::~BusyWindow() { m_window->unsetCursor(); }

void BusyWindow::finish(const QString& outcomeCaption)
{
    m_window->setWindowTitle(outcomeCaption);
    m_window->unsetCursor();
}

void offerQuitAfterSuccess(QPushButton* run, QPushButton* quit)
{
    run->setEnabled(false);
    quit->setFocus();
}

bool isDeviceNotReady(int systemError)
{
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

QString liveDatabasePath() { return AppPath + kDatabaseFileName; }

void reopenAfterFailure(QWidget* parent)
{
    if (SharedConnection && SharedConnection->isOpen())
        return;
    try {
        OpenDbConnection(liveDatabasePath());
    } catch (const database::Error& error) {
        services::showMessage(parent, QStringLiteral("数据库无法重新打开：\n") + error.text(), QStringLiteral("错误"),
                              services::MessageIcon::Critical);
    }
}

} // namespace quillmark
