#pragma once
// What every group of pictures shares: saving a window's picture under the output folder, a
// program folder with a fresh database, and message boxes that answer without being shown.
#include "platform/services/MessageService.h"
#include "quillmark/common/WindowRegistry.h"

#include <QDir>
#include <QString>
#include <memory>

class QWidget;

namespace sample_data {
class ProgramFolder;
}

namespace screenshots {

// Saves the window as it is drawn now into out/name (PNG) and says so on standard output.
bool grab(QWidget& window, const QDir& out, const QString& name);

// Waits until the window is on the screen (and, when asked, active); says so on standard error
// when it does not get there, and the picture is taken anyway.
void waitUntilShown(QWidget& window, bool active = false);

// Opens one of the program's windows through its registry, shows it and waits until it is on the
// screen (and, when asked, active).
template <class W>
W* openShown(bool active = false)
{
    W* window = quillmark::openWindow<W>();
    window->show();
    if (active)
        window->activateWindow();
    waitUntilShown(*window, active);
    return window;
}

// Turns the first page of a PDF file into out/name (PNG) at the given resolution with poppler's
// pdftoppm, and says so.
bool grabFirstPage(const QString& pdf, int dotsPerInch, const QDir& out, const QString& name);

// Says whether name was written (on standard error when it was not); returns written.
bool report(bool written, const QString& name);

// Accepts every message (OK, Yes, Retry) and echoes it on standard error, so a picture taken after
// a confirmation does not wait for a click.
class AcceptingMessages final : public services::MessageService
{
public:
    AcceptingMessages();
    ~AcceptingMessages() override;
    services::MessageAnswer show(QWidget* parent, const QString& text, const QString& title,
                                 services::MessageIcon icon, services::MessageButtons buttons) override;
};

// The program as a fresh installation sees it: a program folder with the shipped database (the
// built-in administrator, empty password) open as the shared connection. Windows left open are
// destroyed and the shared state is reset when it goes.
class FreshProgram
{
public:
    FreshProgram();
    ~FreshProgram();
    bool ok() const;
    // ok(); when not, says on standard error that the pictures named could not be taken.
    bool ready(const QString& pictures) const;

private:
    std::unique_ptr<sample_data::ProgramFolder> m_folder;
    AcceptingMessages m_messages;
};

// Destroys every window the program registered (their deferred deletes included).
void destroyOpenWindows();

} // namespace screenshots
