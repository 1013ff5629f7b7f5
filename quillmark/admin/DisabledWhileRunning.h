#pragma once
// Keeps a window disabled while a long loop runs, also when the loop ends by an exception.
#include <QWidget>

namespace quillmark {

class DisabledWhileRunning
{
public:
    explicit DisabledWhileRunning(QWidget* window, bool disable = true) : m_window(window)
    {
        if (disable)
            m_window->setEnabled(false);
    }
    ~DisabledWhileRunning() { m_window->setEnabled(true); }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    QWidget* m_window;
};

} // namespace quillmark
