/*
 * Holds the helpers that each picture group shares: saving a picture and reporting it, converting
 * a PDF page with pdftoppm, waiting for a window, and a message service that answers by itself.
 * FreshProgram sets up the program's shared state before a group and undoes it afterwards. Its
 * members are built in declaration order, the program folder first and the message service second.
 * Its destructor closes windows while both still exist.
 */
#include "tools/screenshots/Shots.h"

#include "quillmark/common/WindowRegistry.h"
#include "quillmark/common/mDateBase.h"
#include "quillmark/common/ProgramFolder.h"
#include "quillmark/shell/ProgramEnd.h"
#include "tools/sample_data/SampleData.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace screenshots {

bool report(bool written, const QString& name)
{
    // Success goes to standard output and failure to standard error; the flag is passed through
    // unchanged.
    std::fprintf(written ? stdout : stderr, "%s %s\n", qPrintable(name), written ? "written" : "FAILED");
    return written;
}

bool grabFirstPage(const QString& pdf, int dotsPerInch, const QDir& out, const QString& name)
{
    QProcess pdftoppm;
    pdftoppm.setStandardErrorFile(QProcess::nullDevice());
    // With -singlefile, pdftoppm writes prefix.png with no page number. The prefix is name without
    // its extension, so "entry.png" becomes out/entry and the result is out/entry.png. The exists
    // check below therefore needs names ending in .png.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"),
                    QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                    out.filePath(QFileInfo(name).completeBaseName())});
    // Waits at most 60 seconds, and the tool's error output is discarded. Success needs a normal
    // exit with code 0 and the file present.
    const bool converted = pdftoppm.waitForFinished(60000) && pdftoppm.exitStatus() == QProcess::NormalExit
        && pdftoppm.exitCode() == 0;
    return report(converted && out.exists(name), name);
}

void waitUntilShown(QWidget& window, bool active)
{
    // A window that never shows is only logged; callers go on and take the picture.
    const bool shown = active ? QTest::qWaitForWindowActive(&window) : QTest::qWaitForWindowExposed(&window);
    if (!shown)
        std::fprintf(stderr, "  %s did not %s\n", qPrintable(window.objectName()), active ? "become active" : "show");
}

bool grab(QWidget& window, const QDir& out, const QString& name)
{
    // Pending events are processed first so that queued paints and layouts are applied before the
    // window is drawn into the picture.
    QApplication::processEvents();
    return report(window.grab().save(out.filePath(name), "PNG"), name);
}

// The service is installed for exactly the object's lifetime; the destructor takes it out again by
// installing nullptr.
AcceptingMessages::AcceptingMessages() { services::MessageService::install(this); }

AcceptingMessages::~AcceptingMessages() { services::MessageService::install(nullptr); }

services::MessageAnswer AcceptingMessages::show(QWidget*, const QString& text, const QString& title,
                                                services::MessageIcon, services::MessageButtons buttons)
{
    std::fprintf(stderr, "  [%s] %s\n", qPrintable(title), qPrintable(text));
    // YesNo and YesNoCancel give Yes, RetryCancel and AbortRetryIgnore give Retry, and Ok,
    // OkCancel and any other value give Ok.
    switch (buttons) {
    case services::MessageButtons::YesNo:
    case services::MessageButtons::YesNoCancel:
        return services::MessageAnswer::Yes;
    case services::MessageButtons::RetryCancel:
    case services::MessageButtons::AbortRetryIgnore:
        return services::MessageAnswer::Retry;
    case services::MessageButtons::Ok:
    case services::MessageButtons::OkCancel:
        break;
    }
    return services::MessageAnswer::Ok;
}

void destroyOpenWindows()
{
    for (QWidget* window : quillmark::WindowRegistry::instance().windows())
        delete window;
    // Sending the posted DeferredDelete events makes objects queued with deleteLater go now rather
    // than in a later event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

FreshProgram::FreshProgram() : m_folder(std::make_unique<sample_data::ProgramFolder>())
{
    quillmark::AppPath = quillmark::programFolder();
    // A window that would end the program ends only its own picture.
    quillmark::setProgramEndHandler([](int) {});
}

FreshProgram::~FreshProgram()
{
    // Windows are destroyed first, while the program folder and its database still exist. The
    // user, the end handler, the folder and AppPath are reset after that, and m_messages is
    // uninstalled once this body ends.
    destroyOpenWindows();
    quillmark::CurrentUser.clear();
    quillmark::setProgramEndHandler({});
    m_folder.reset();
    quillmark::AppPath.clear();
}

bool FreshProgram::ok() const { return m_folder->ok(); }

bool FreshProgram::ready(const QString& pictures) const
{
    if (!ok())
        std::fprintf(stderr, "%s FAILED: no fresh database\n", qPrintable(pictures));
    // Calls ok() again for the result, so the message and the return value agree.
    return ok();
}

} // namespace screenshots
