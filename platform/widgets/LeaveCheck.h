#pragma once
// A check that runs when the focus is about to leave a text field. On failure the field shows the
// refusal through the message service, gets the focus back with its whole text selected, and the
// mouse press that took the focus away (a button's click, a list's row click) is swallowed. Only
// the operator's moves run the check (mouse, Tab, Backtab, a shortcut): focus changes caused by
// the message box itself, by a popup, by the window losing activation or by the program run none,
// and neither does a field that is disabled or hidden when it loses the focus.
#include "platform/services/MessageService.h"

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

namespace widgets {

class LeaveCheck final : public QObject
{
public:
    // Returns the refusal message, or an empty text when the field may be left.
    using Check = std::function<QString()>;

    // Attaches a check to the field; the object lives as long as the field.
    static LeaveCheck* attach(QLineEdit* field, Check check, const QString& title,
                              services::MessageIcon icon);

    // Runs the check as leaving the field does; true when it passed.
    bool run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LeaveCheck(QLineEdit* field, Check check, const QString& title, services::MessageIcon icon);
    void refuse(const QString& message);
    void swallowNextMousePress();

    QLineEdit* m_field;
    Check m_check;
    QString m_title;
    services::MessageIcon m_icon;
    bool m_running = false;
    bool m_swallowPress = false;
};

} // namespace widgets
