#pragma once
// A process of another program ("sleep") that holds a file it opened through a bind mount of the
// file's folder, made in a mount namespace of its own: a program folder as a sandbox or container
// sees it. Making the namespace and the mount needs root and util-linux's unshare; where either
// is missing, unavailable() says so and the test skips.
#include "platform/database/FileHolders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <unistd.h>

namespace testing_support {

class SandboxedHolder
{
public:
    SandboxedHolder(const QString& folder, const QString& name)
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (::geteuid() != 0 || unshare.isEmpty() || !m_mountPoint.isValid()) {
            m_unavailable = QStringLiteral("a mount namespace needs root and util-linux's unshare");
            return;
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(unshare, {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                                  QStringLiteral("mount --make-rprivate / && mount --bind \"$1\" \"$2\" && exec <\"$2/$3\" "
                                                 "&& echo holding && exec sleep 600"),
                                  QStringLiteral("sh"), folder, m_mountPoint.path(), name});
        QString said;
        while (!said.contains(u'\n') && m_process.waitForReadyRead(60000))
            said += QString::fromLocal8Bit(m_process.readAll());
        if (said != QStringLiteral("holding\n"))
            m_unavailable = QStringLiteral("no bind mount in a namespace of its own: ") + said;
    }
    ~SandboxedHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    SandboxedHolder(const SandboxedHolder&) = delete;
    SandboxedHolder& operator=(const SandboxedHolder&) = delete;

    // Why there is no such process; "" while it holds the file.
    QString unavailable() const { return m_unavailable; }
    database::FileHolder expected() const { return {m_process.processId(), QStringLiteral("sleep")}; }

private:
    QTemporaryDir m_mountPoint; // empty outside the namespace
    QProcess m_process;
    QString m_unavailable;
};

} // namespace testing_support
