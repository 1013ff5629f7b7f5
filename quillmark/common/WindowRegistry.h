#pragma once
// The program's open windows in the order they were opened. Each window class has at most one open
// instance: opening a window that is open gives that instance, otherwise a new one is created (its
// constructor is the load step) and deleted again when it closes. Values a window keeps from one
// opening to the next live outside the instance, in keptFields<>().
// A window leaves the registry when it is hidden by the program (closing hides it) or destroyed.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <utility>

namespace quillmark {

class WindowRegistry : public QObject
{
public:
    static WindowRegistry& instance();

    // Adds a window at the end of the opening order; it leaves the registry when it is destroyed.
    void add(QWidget* window);
    // The open windows, first opened first.
    QList<QWidget*> windows() const;
    int count() const;
    // The open window of the given class, or nullptr.
    QWidget* findByClass(const char* className) const;

    // Closes the windows from the last opened to the first. Unless forced, stops at the first window
    // that refuses to close. Returns true when no window is left open.
    bool closeFromLast(bool force);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prune();
    QList<QPointer<QWidget>> m_windows;
};

// The open instance of window class W, or nullptr.
template <class W>
W* openWindowOf()
{
    return static_cast<W*>(WindowRegistry::instance().findByClass(W::staticMetaObject.className()));
}

// The open instance of W, or a new one created with args and registered; it is deleted on close.
template <class W, class... Args>
W* openWindow(Args&&... args)
{
    if (W* open = openWindowOf<W>())
        return open;
    auto* window = new W(std::forward<Args>(args)...);
    window->setAttribute(Qt::WA_DeleteOnClose);
    WindowRegistry::instance().add(window);
    return window;
}

// The fields a window keeps from one opening to the next: one value of each Fields type for the
// whole run of the program.
template <class Fields>
Fields& keptFields()
{
    static Fields fields;
    return fields;
}

} // namespace quillmark
