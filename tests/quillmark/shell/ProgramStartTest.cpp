// The start of the program: what the process and the application get before the login window.
#include "quillmark/shell/ProgramStart.h"

#include "tests/support/ShellFixture.h"

#include "quillmark/shell/Login.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTranslator>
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

// Restores XDG_RUNTIME_DIR as it was.
class RuntimeVariable
{
public:
    RuntimeVariable() : m_set(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")), m_value(qgetenv("XDG_RUNTIME_DIR")) {}
    ~RuntimeVariable()
    {
        if (m_set)
            qputenv("XDG_RUNTIME_DIR", m_value);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    bool m_set;
    QByteArray m_value;
};

QStringList warningsOf(const std::function<void()>& run)
{
    static QStringList* seen = nullptr;
    QStringList warnings;
    seen = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        seen->append(text);
    });
    run();
    qInstallMessageHandler(previous);
    seen = nullptr;
    return warnings;
}

TEST(RuntimeFolder, APrivateFolderIsGivenWhenNoneIsSetAndAGivenOneIsKept)
{
    RuntimeVariable restore;
    qputenv("XDG_RUNTIME_DIR", "/run/user/given");
    quillmark::ProvideRuntimeFolder();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray("/run/user/given"));

    qunsetenv("XDG_RUNTIME_DIR");
    quillmark::ProvideRuntimeFolder();
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(folder.isEmpty());
    const QFileInfo info(folder);
    EXPECT_TRUE(info.isDir());
    EXPECT_FALSE(info.isSymLink());
    EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString location;
    EXPECT_EQ(warningsOf([&] { location = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }),
              QStringList());
    EXPECT_EQ(location, folder);
}

} // namespace
