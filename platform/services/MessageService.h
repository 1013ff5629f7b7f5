#pragma once
// The one way every window shows a message box. Tests install a scripted service that records each
// message and answers it, so no box ever blocks a headless run.
#include <QString>

class QWidget;

namespace services {

enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class MessageService
{
public:
    virtual ~MessageService() = default;

    // Shows text (plain text, never markup) under title with an icon and buttons; returns the
    // button the user chose.
    virtual MessageAnswer show(QWidget* parent, const QString& text, const QString& title,
                               MessageIcon icon, MessageButtons buttons) = 0;

    // The service in use: a QMessageBox service unless one was installed.
    static MessageService& instance();
    // Installs a service (not owned); nullptr goes back to the QMessageBox service.
    static void install(MessageService* service);
};

// The window a message about parent opens over: parent when it is visible, else its nearest visible
// ancestor, else the active window (none when no window is active). A window that is still being
// loaded is not shown yet; its message opens centred over the window the user sees.
QWidget* messageOwner(QWidget* parent);

// MessageService::instance().show(...) over messageOwner(parent).
MessageAnswer showMessage(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok);

} // namespace services
