#include "quillmark/common/EnterNavigation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace quillmark {
namespace {

bool isOneLineField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractSpinBox*>(widget);
}

// A push or tool button: Enter presses the one that has the focus. (Qt's dialogs would press the
// default button instead when the focused button is not auto-default.)
QAbstractButton* pressableButton(QWidget* widget)
{
    if (!qobject_cast<QPushButton*>(widget) && !qobject_cast<QToolButton*>(widget))
        return nullptr;
    return static_cast<QAbstractButton*>(widget);
}

bool hasDefaultButton(const QWidget* window)
{
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const QPushButton* button) { return button->isDefault() && button->isVisible(); });
}

bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
           && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

class EnterFilter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isEnterKey(event) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (QAbstractButton* button = pressableButton(widget); button && button->hasFocus()) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (!enterMovesFocus(widget))
            return false;
        // The line edit inside a combo box or spin box passes the key up; move from the outer field.
        QWidget* field = widget;
        while (field->parentWidget() && isOneLineField(field->parentWidget()))
            field = field->parentWidget();
        // The window moves the focus as it does for Tab, from the field that has it.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(field->window(), &tab);
        return true;
    }
};

} // namespace

bool enterMovesFocus(const QWidget* widget)
{
    return widget && isOneLineField(widget) && !hasDefaultButton(widget->window());
}

void installEnterNavigation()
{
    static EnterFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new EnterFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace quillmark
