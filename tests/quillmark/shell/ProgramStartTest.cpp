// The start of the program: what the application gets before the login window. The process's
// runtime folder is platform/files' (tests/platform/files/RuntimeFolderTest.cpp).
#include "quillmark/shell/ProgramStart.h"

#include "tests/support/ShellFixture.h"

#include "quillmark/shell/Login.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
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

} // namespace
