/*
 * Keeps the open windows in opening order as guarded pointers, so a destroyed window turns null
 * and is pruned lazily instead of being signalled. A window leaves the list through the event
 * filter, on a hide the program itself causes, or when closeFromLast closes it. Lookups by class
 * name walk the live list in order and return the first match.
 */
#include "quillmark/common/WindowRegistry.h"

#include <QEvent>

#include <cstring>

namespace quillmark {

WindowRegistry& WindowRegistry::instance()
{
    // A function-local static, built on first use, so there is one registry for the process.
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::prune()
{
    m_windows.removeIf([](const QPointer<QWidget>& window) { return window.isNull(); });
}

void WindowRegistry::add(QWidget* window)
{
    prune();
    // A window already listed is not appended again, so its event filter is installed only once.
    if (window && !m_windows.contains(window)) {
        m_windows.append(window);
        window->installEventFilter(this);
    }
}

bool WindowRegistry::eventFilter(QObject* watched, QEvent* event)
{
    // A hide the program asked for (closing, or hiding on purpose) ends the window's opening; a
    // hide the system sends (minimising) does not.
    if (event->type() == QEvent::Hide && !event->spontaneous()) {
        m_windows.removeAll(QPointer<QWidget>(static_cast<QWidget*>(watched)));
        watched->removeEventFilter(this);
    }
    // Returns false so the hide still reaches the window itself.
    return false;
}

QList<QWidget*> WindowRegistry::windows() const
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& window : m_windows)
        if (window)
            open.append(window.data());
    return open;
}

int WindowRegistry::count() const { return int(windows().size()); }

QWidget* WindowRegistry::findByClass(const char* className) const
{
    for (QWidget* window : windows())
        if (std::strcmp(window->metaObject()->className(), className) == 0)
            return window;
    return nullptr;
}

bool WindowRegistry::closeFromLast(bool force)
{
    prune();
    // Iterates over a copy because close() hides the window, which runs eventFilter and changes
    // m_windows during the loop.
    const QList<QPointer<QWidget>> snapshot = m_windows;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        QPointer<QWidget> window = *it;
        if (window.isNull())
            continue;
        // A forced run skips a window that refuses and goes on with the rest; the return value
        // then tells whether any window stayed open.
        if (window->close())
            m_windows.removeAll(window);
        else if (!force)
            return false;
    }
    // Prunes again before the emptiness test so windows already destroyed do not count as open.
    prune();
    return m_windows.isEmpty();
}

} // namespace quillmark
