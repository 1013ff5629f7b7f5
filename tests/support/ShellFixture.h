#pragma once
// A program folder with a freshly made database (the built-in administrator, empty password),
// scripted message boxes, and a recorded program end instead of a real one. Windows left open by
// a test are destroyed and the shared state is reset afterwards.
#include "tests/support/ScriptedServices.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

class QWidget;

namespace shell_testing {

struct Rights
{
    QString ownerInfo = QStringLiteral("是");
    QString manage = QStringLiteral("是");
    QString dataManage = QStringLiteral("是");
};

class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds an operator whose password is stored in the legacy form.
    void addLegacyUser(const QString& name, const QString& password, const Rights& rights = {});
    // Runs one statement on the test database through a connection of its own.
    void execute(const QString& sql, const QVariantList& values = {});
    QString folderPath() const { return m_folder.path(); }
    // The raw settings file.
    QByteArray settingsBytes() const;

    testing_support::ScriptedMessages messages;
    std::vector<int> programEnds;

private:
    QTemporaryDir m_folder;
};

// Destroys every registered window now (their deferred deletes included).
void destroyOpenWindows();

// Runs command; once a modal window runs its own event loop, act runs with it (and closes it). A
// window that yields while it loads lets timers run before it is modal, so this waits for the modal
// window's event loop rather than for the first turn of the event loop.
void duringModal(const std::function<void()>& command, const std::function<void(QWidget*)>& act);

} // namespace shell_testing
