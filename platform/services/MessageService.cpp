/*
 * Shows messages in a QMessageBox unless a test installed another MessageService; the helpers
 * translate the service's own icon, button and answer enums to Qt's and back. showMessage first
 * picks a visible owner window through messageOwner, then calls whichever service instance()
 * returns.
 */
#include "platform/services/MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace services {
namespace {

// None, or any value not listed, shows no icon.
QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case MessageButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only for a value outside the enum; falls back to a single OK button.
    return QMessageBox::Ok;
}

// Ok, and any button code not listed here, reads as Ok.
MessageAnswer fromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Retry: return MessageAnswer::Retry;
    case QMessageBox::Abort: return MessageAnswer::Abort;
    case QMessageBox::Ignore: return MessageAnswer::Ignore;
    default: return MessageAnswer::Ok;
    }
}

class BoxMessageService final : public MessageService
{
public:
    MessageAnswer show(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override
    {
        // The box lives on the stack; exec() blocks until the user answers and returns the
        // standard button pressed.
        QMessageBox box(toQtIcon(icon), title, text, toQtButtons(buttons), parent);
        // Texts often carry what an operator typed; they are never read as markup.
        box.setTextFormat(Qt::PlainText);
        return fromQtButton(box.exec());
    }
};

MessageService* installed = nullptr;

} // namespace

MessageService& MessageService::instance()
{
    static BoxMessageService boxes;
    return installed ? *installed : boxes;
}

void MessageService::install(MessageService* service) { installed = service; }

QWidget* messageOwner(QWidget* parent)
{
    // Walks up the parent chain and takes the first visible widget. Example: a dialog still being
    // built has parent main window; the dialog is hidden, so the message opens over the main
    // window.
    for (QWidget* widget = parent; widget; widget = widget->parentWidget()) {
        if (widget->isVisible())
            return widget;
    }
    // May be nullptr, and the box is then shown without an owner.
    return QApplication::activeWindow();
}

MessageAnswer showMessage(QWidget* parent, const QString& text, const QString& title,
                          MessageIcon icon, MessageButtons buttons)
{
    return MessageService::instance().show(messageOwner(parent), text, title, icon, buttons);
}

} // namespace services
