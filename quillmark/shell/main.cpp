// Quillmark starts at its login window; there is no other start routine and no argument.
#include "quillmark/shell/EnterNavigation.h"
#include "quillmark/shell/Login.h"
#include "quillmark/shell/WindowRegistry.h"
#include "quillmark/shell/WindowsFonts.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Quillmark"));
    // The program ends through its own exit step, not when the login window goes away.
    app.setQuitOnLastWindowClosed(false);
    quillmark::installWindowsFontSubstitutes();
    app.setFont(QFont(QStringLiteral("宋体"), 9));
    quillmark::installEnterNavigation();

    quillmark::openWindow<quillmark::Login>()->show();
    const int exitCode = app.exec();
    for (QWidget* window : quillmark::WindowRegistry::instance().windows())
        delete window;
    return exitCode;
}
