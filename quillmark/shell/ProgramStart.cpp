#include "quillmark/shell/ProgramStart.h"

#include "quillmark/common/EnterNavigation.h"
#include "quillmark/shell/CommandWindowSetup.h"
#include "quillmark/shell/Login.h"
#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/WindowsFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

// A real folder (not a link) of this user that no one else may enter.
bool isPrivateFolder(const QByteArray& path)
{
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid()
           && (info.st_mode & 0777) == 0700;
}

} // namespace

void ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // One folder per user, kept between runs as Qt's own fallback is, so a run stopped by Ctrl+C
    // leaves nothing new behind; a folder of that name that is not private is never used.
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    QByteArray folder = temp + "/quillmark-runtime-" + QByteArray::number(geteuid());
    mkdir(folder.constData(), 0700);
    if (!isPrivateFolder(folder)) {
        folder = temp + "/quillmark-runtime-XXXXXX";
        if (!mkdtemp(folder.data()))
            return;
    }
    qputenv("XDG_RUNTIME_DIR", folder);
}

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
