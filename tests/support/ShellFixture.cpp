/*
 * Sets up and tears down the shell fixture, runs statements on its database, and drives modal
 * windows from inside their own event loops. SetUp points the program at a fresh temporary folder,
 * installs a database there with an empty administrator password, and replaces the program's end
 * with a recorder. TearDown undoes this: windows first, then the shared recordset and connection,
 * the current user, the SQL text, the command windows, the end handler and finally the folder.
 * duringModal relies on Qt's per-thread loop level to tell a modal window's nested loop from the
 * caller's own.
 */
#include "tests/support/FileBytes.h"
#include "tests/support/ShellFixture.h"

#include "platform/codepage/Gbk.h"
#include "platform/database/Connection.h"
#include "quillmark/common/CommandWindows.h"
#include "quillmark/common/DbPasswordFile.h"
#include "quillmark/common/EnterNavigation.h"
#include "quillmark/common/MdlRW_Ini.h"
#include "quillmark/common/Passwords.h"
#include "quillmark/shell/ProgramEnd.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/common/SharedQuery.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "tools/setup/DatabaseSetup.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QWidget>

namespace shell_testing {

// Deletes each window the registry lists, then flushes DeferredDelete events, so objects queued
// with deleteLater are gone before the next test starts.
void destroyOpenWindows()
{
    for (QWidget* window : quillmark::WindowRegistry::instance().windows())
        delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ShellFixture::SetUp()
{
    // Without the temporary folder nothing after this could work, so the fixture stops here.
    ASSERT_TRUE(m_folder.isValid());
    quillmark::setProgramFolder(m_folder.path());
    QString error;
    // An empty QString is the administrator password; the installer's error text is shown on
    // failure.
    ASSERT_TRUE(quillmark::setup::installDatabase(m_folder.path(), QString(), &error)) << error.toStdString();
    // Captures this; TearDown clears the handler, so it never outlives the fixture.
    quillmark::setProgramEndHandler([this](int code) { programEnds.push_back(code); });
    quillmark::installEnterNavigation();
}

void ShellFixture::TearDown()
{
    // Windows go first, while the shared recordset and connection are still in place.
    destroyOpenWindows();
    quillmark::closeSharedRecordset();
    quillmark::SharedRecordset.reset();
    // The shared connection may never have been opened in this test, so it is checked for null.
    if (quillmark::SharedConnection)
        quillmark::SharedConnection->close();
    quillmark::CurrentUser.clear();
    quillmark::StrSql.clear();
    // Clears each command window by its index, from 0 through DatabaseCleanup; any value beyond
    // DatabaseCleanup is not reached.
    for (int window = 0; window <= int(quillmark::CommandWindow::DatabaseCleanup); ++window)
        quillmark::setCommandWindow(quillmark::CommandWindow(window), {});
    quillmark::setProgramEndHandler({});
    // The folder is reset last, after everything else has been torn down.
    quillmark::setProgramFolder(QString());
}

// Opens a connection of its own with the key from the folder's password file, so the statement
// runs without touching SharedConnection.
void ShellFixture::execute(const QString& sql, const QVariantList& values)
{
    database::Connection connection;
    connection.open(m_folder.filePath(quillmark::kDatabaseFileName),
                    quillmark::readDbPassword(m_folder.path()).toUtf8());
    connection.execute(sql, values);
}

void ShellFixture::addLegacyUser(const QString& name, const QString& password, const Rights& rights)
{
    // "否" goes to the four rights that Rights does not carry; the three it does carry default to
    // "是".
    const QString no = QStringLiteral("否");
    execute(QStringLiteral("INSERT INTO \"User\" (UserName, Password, CanInvoice, CanManage, CanInvoiceManage, "
                           "CanReport, CanOwnerInfo, CanDataManage, CanHalt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {name, quillmark::EncodePassword(password), no, rights.manage, no, no, rights.ownerInfo,
             rights.dataManage, no});
}

QByteArray ShellFixture::settingsBytes() const
{
    // Reads the settings file as raw bytes; an empty QByteArray means the file does not exist yet.
    return testing_support::readFileBytes(quillmark::IniFilePath());
}

void duringModal(const std::function<void()>& command, const std::function<void(QWidget*)>& act)
{
    // The caller's loop level; a modal window's own exec runs one level deeper.
    const int outerLoopLevel = QThread::currentThread()->loopLevel();
    QTimer timer;
    // A zero-interval timer fires on each pass of whichever event loop is running, nested ones
    // included. Passes at the caller's level are ignored, for example while a window yields during
    // loading before it is modal.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() == outerLoopLevel)
            return;
        // The timer is stopped before act, so a loop that act itself opens does not trigger it
        // again. If no modal widget is active at that moment, act never runs.
        timer.stop();
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
    });
    timer.start(0);
    command();
    // Stops the timer when command returned without ever entering a nested loop.
    timer.stop();
}

} // namespace shell_testing
