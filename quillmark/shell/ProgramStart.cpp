#include "quillmark/shell/ProgramStart.h"

#include "quillmark/common/EnterNavigation.h"
#include "quillmark/shell/CommandWindowSetup.h"
#include "quillmark/shell/Login.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quillmark {
namespace {

// The standard buttons of message boxes and dialogs in Chinese (确定, 取消, 是, 否).
void loadQtChineseTexts(QApplication& app)
{
    if (app.findChild<QTranslator*>(QStringLiteral("qtChineseTexts")))
        return;
    auto* texts = new QTranslator(&app);
    if (texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        texts->setObjectName(QStringLiteral("qtChineseTexts"));
        app.installTranslator(texts);
    } else {
        delete texts;
    }
}

} // namespace

Login* StartProgram(QApplication& app)
{
    app.setApplicationName(QStringLiteral("Quillmark"));
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // The program ends through its own exit step, not when the login window goes away.
    app.setQuitOnLastWindowClosed(false);
    loadQtChineseTexts(app);
    installWindowsFontSubstitutes();
    app.setFont(QFont(QStringLiteral("宋体"), 9));
    installEnterNavigation();
    registerCommandWindows();

    Login* login = openWindow<Login>();
    login->show();
    return login;
}

void DestroyOpenWindows()
{
    for (QWidget* window : WindowRegistry::instance().windows())
        delete window;
}

} // namespace quillmark
