#include "platform/database/FileHolders.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace database {
void PrintTo(const FileHolder& holder, std::ostream* out)
{
    *out << holder.program.toStdString() << " (" << holder.pid << ')';
}
} // namespace database

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A process of another program ("sleep") with path open as its standard input until it is killed.
class Holder
{
public:
    explicit Holder(const QString& path)
    {
        m_process.setStandardInputFile(path);
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        EXPECT_TRUE(m_process.waitForStarted()); // by now the program runs with its input open
    }
    ~Holder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    database::FileHolder expected() const { return {m_process.processId(), QStringLiteral("sleep")}; }

private:
    QProcess m_process;
};

TEST(FileHolders, AnotherProcessIsSeenUnderEveryNameOfTheFileItHoldsEvenOnceTheFileIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString live = dir.filePath(QStringLiteral("Invoice.mdb"));
    const QString aside = dir.filePath(QStringLiteral("Invoice.mdb.before-restore"));
    const QString other = dir.filePath(QStringLiteral("other"));
    writeText(live, "old");
    writeText(other, "other");
    QFile ownDescriptor(live); // this process's own descriptors do not count
    ASSERT_TRUE(ownDescriptor.open(QIODevice::ReadOnly));
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), QList<database::FileHolder>{});

    const Holder holder(live);
    const QList<database::FileHolder> held{holder.expected()};
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), held);
    EXPECT_EQ(database::otherProcessesWithFileOpen(other), QList<database::FileHolder>{});

    // The file gets a second name and a new file is renamed over its first one, as a restore does.
    ASSERT_EQ(::link(QFile::encodeName(live).constData(), QFile::encodeName(aside).constData()), 0);
    const QString replacement = dir.filePath(QStringLiteral("new"));
    writeText(replacement, "new");
    ASSERT_EQ(std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(live).constData()), 0);
    EXPECT_EQ(database::otherProcessesWithFileOpen(aside), held);
    EXPECT_EQ(database::otherProcessesWithFileOpen(live), QList<database::FileHolder>{});
    EXPECT_EQ(database::otherProcessesWithFileOpen(dir.filePath(QStringLiteral("missing"))), QList<database::FileHolder>{});
}

} // namespace
