// The process's runtime folder: the program's and every test program's, so Qt never warns that
// XDG_RUNTIME_DIR is not set.
#include "platform/files/RuntimeFolder.h"
#include "tests/support/LoggedMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using testing_support::loggedMessages;

namespace {

// Restores an environment variable as it was.
class SavedVariable
{
public:
    explicit SavedVariable(const char* name)
        : m_name(name), m_set(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
    {
    }
    ~SavedVariable()
    {
        if (m_set)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_set;
    QByteArray m_value;
};

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QFile::Permissions ownerAndOthers(const QString& path)
{
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// Where Qt finds the runtime folder, and what it logged while looking.
std::pair<QString, std::vector<testing_support::LoggedMessage>> runtimeLocation()
{
    QString location;
    const auto messages =
        loggedMessages([&] { location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); });
    return {location, messages};
}

// The test program itself starts as the program does (tests/support/QtTestMain.cpp): it has a
// runtime folder, and asking Qt for it warns of nothing.
TEST(TestProgramRuntimeFolder, IsGivenAtTheStart)
{
    const auto [location, messages] = runtimeLocation();
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    EXPECT_FALSE(location.isEmpty());
    EXPECT_EQ(location, qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

class RuntimeFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        qunsetenv("XDG_RUNTIME_DIR");
    }

    QString usualFolder() const { return temp.filePath(QStringLiteral("quillmark-runtime-%1").arg(geteuid())); }

    SavedVariable runtime{"XDG_RUNTIME_DIR"};
    SavedVariable tmpdir{"TMPDIR"};
    QTemporaryDir temp;
};

TEST_F(RuntimeFolder, AGivenFolderIsKept)
{
    qputenv("XDG_RUNTIME_DIR", "/run/user/given");
    files::ProvideRuntimeFolder();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/given"));
    EXPECT_FALSE(QFileInfo::exists(usualFolder()));
}

TEST_F(RuntimeFolder, WithoutOneAPrivateFolderIsMadeAndUsedWithoutAWarning)
{
    for (int run = 0; run < 2; ++run) { // the second start finds the folder of the first
        qunsetenv("XDG_RUNTIME_DIR");
        files::ProvideRuntimeFolder();
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), usualFolder()) << run;
        EXPECT_EQ(ownerAndOthers(usualFolder()), kOwnerOnly) << run;
        const auto [location, messages] = runtimeLocation();
        EXPECT_TRUE(messages.empty()) << run;
        EXPECT_EQ(location, usualFolder());
    }
}

TEST_F(RuntimeFolder, AFolderOfThatNameOthersMayEnterIsNotUsed)
{
    ASSERT_TRUE(QDir().mkpath(usualFolder()));
    ASSERT_TRUE(QFile::setPermissions(usualFolder(), kOwnerOnly | QFile::ReadOther | QFile::ExeOther));
    files::ProvideRuntimeFolder();
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_TRUE(folder.startsWith(temp.filePath(QStringLiteral("quillmark-runtime-")))) << folder.toStdString();
    EXPECT_NE(folder, usualFolder());
    EXPECT_EQ(ownerAndOthers(folder), kOwnerOnly);
}

} // namespace
