// The start of the program: what the process and the application get before the login window.
#include "quillmark/shell/ProgramStart.h"

#include "tests/support/ShellFixture.h"

#include "quillmark/shell/Login.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <functional>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

using shell_testing::ShellFixture;

// Puts back what StartProgram changes in the test's application.
class ProgramStart : public ShellFixture
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        QApplication::setFont(m_font);
        qApp->setQuitOnLastWindowClosed(true);
        if (auto* texts = qApp->findChild<QTranslator*>(QStringLiteral("qtChineseTexts"))) {
            QCoreApplication::removeTranslator(texts);
            delete texts;
        }
        ShellFixture::TearDown();
    }

private:
    QLocale m_locale;
    QFont m_font = QApplication::font();
};

TEST_F(ProgramStart, DatesFollowChineseChina)
{
    QLocale::setDefault(QLocale::c());
    quillmark::Login* login = quillmark::StartProgram(*qApp);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 17), QLocale::LongFormat), QStringLiteral("2026年12月17日星期四"));
}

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

QStringList messagesOf(const std::function<void()>& run)
{
    static QStringList* seen = nullptr;
    QStringList messages;
    seen = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { seen->append(text); });
    run();
    qInstallMessageHandler(previous);
    seen = nullptr;
    return messages;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QFile::Permissions ownerAndOthers(const QString& path)
{
    return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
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
    quillmark::ProvideRuntimeFolder();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/given"));
    EXPECT_FALSE(QFileInfo::exists(usualFolder()));
}

TEST_F(RuntimeFolder, WithoutOneAPrivateFolderIsMadeAndUsedWithoutAWarning)
{
    for (int run = 0; run < 2; ++run) { // the second start finds the folder of the first
        qunsetenv("XDG_RUNTIME_DIR");
        quillmark::ProvideRuntimeFolder();
        EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), usualFolder()) << run;
        EXPECT_EQ(ownerAndOthers(usualFolder()), kOwnerOnly) << run;
        QString location;
        EXPECT_EQ(messagesOf([&] { location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }),
                  QStringList());
        EXPECT_EQ(location, usualFolder());
    }
}

TEST_F(RuntimeFolder, AFolderOfThatNameOthersMayEnterIsNotUsed)
{
    ASSERT_TRUE(QDir().mkpath(usualFolder()));
    ASSERT_TRUE(QFile::setPermissions(usualFolder(), kOwnerOnly | QFile::ReadOther | QFile::ExeOther));
    quillmark::ProvideRuntimeFolder();
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    EXPECT_TRUE(folder.startsWith(temp.filePath(QStringLiteral("quillmark-runtime-")))) << folder.toStdString();
    EXPECT_NE(folder, usualFolder());
    EXPECT_EQ(ownerAndOthers(folder), kOwnerOnly);
}

} // namespace
