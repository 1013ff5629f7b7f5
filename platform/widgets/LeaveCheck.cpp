#include "platform/widgets/LeaveCheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace widgets {
namespace {

// Reasons for which leaving the field counts as the operator moving on.
bool isMoveOn(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default: // the window deactivated (a message box), a popup, the menu bar, the program itself
        return false;
    }
}

} // namespace

LeaveCheck::LeaveCheck(QLineEdit* field, Check check, const QString& title, services::MessageIcon icon)
    : QObject(field)
    , m_field(field)
    , m_check(std::move(check))
    , m_title(title)
    , m_icon(icon)
{
    field->installEventFilter(this);
}

LeaveCheck* LeaveCheck::attach(QLineEdit* field, Check check, const QString& title, services::MessageIcon icon)
{
    return new LeaveCheck(field, std::move(check), title, icon);
}

bool LeaveCheck::run()
{
    if (m_running)
        return true;
    const QString message = m_check();
    if (message.isEmpty())
        return true;
    refuse(message);
    return false;
}

void LeaveCheck::refuse(const QString& message)
{
    m_running = true;
    m_field->setFocus(Qt::OtherFocusReason);
    services::showMessage(m_field->window(), message, m_title, m_icon);
    m_field->setFocus(Qt::OtherFocusReason);
    m_field->home(false);
    m_field->end(true);
    m_running = false;
}

void LeaveCheck::swallowNextMousePress()
{
    // The press that moved the focus is delivered right after the focus change; nothing else is.
    m_swallowPress = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
        m_swallowPress = false;
        qApp->removeEventFilter(this);
    });
}

bool LeaveCheck::eventFilter(QObject* watched, QEvent* event)
{
    if (m_swallowPress && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        m_swallowPress = false;
        qApp->removeEventFilter(this);
        return true;
    }
    if (watched != m_field || event->type() != QEvent::FocusOut || m_running)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (!isMoveOn(reason) || !m_field->isEnabled() || !m_field->isVisible())
        return false;
    if (run())
        return false;
    if (reason == Qt::MouseFocusReason)
        swallowNextMousePress();
    return true; // the field has the focus again and keeps its selection

}

} // namespace widgets
