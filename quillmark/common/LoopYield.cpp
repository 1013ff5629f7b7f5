#include "quillmark/common/LoopYield.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QSinglePointEvent>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>
#include <vector>

namespace quillmark {

// What a loop holds until it ends, in its order, each with its receiver: input, close requests,
// dialogs finished in a pause and objects to be deleted. When the loop ends each is handed on once.
class HeldInput
{
public:
    enum class Kind { Input, Close, DialogDone, Delete };
    struct Held
    {
        Kind kind;
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event; // input and close requests
        int result = 0;                // the result of a finished dialog
    };

    explicit HeldInput(int loopLevel) : m_loopLevel(loopLevel) {}
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    int loopLevel() const { return m_loopLevel; }
    void keep(QObject* receiver, const QEvent& event)
    {
        m_held.push_back({kindOf(event), receiver, std::unique_ptr<QEvent>(event.clone())});
    }
    void keep(Held held) { m_held.push_back(std::move(held)); }
    // The dialog closes with this result once the loop is over; a close request held for it comes to
    // the same.
    void keepDialogDone(QDialog* dialog, int result)
    {
        const auto forDialog = [dialog](const Held& held) {
            return held.kind == Kind::Close && (held.receiver == dialog || held.receiver == dialog->windowHandle());
        };
        m_held.erase(std::remove_if(m_held.begin(), m_held.end(), forDialog), m_held.end());
        m_held.push_back({Kind::DialogDone, dialog, nullptr, result});
    }

private:
    static Kind kindOf(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::Close: return Kind::Close;
        case QEvent::DeferredDelete: return Kind::Delete;
        default: return Kind::Input;
        }
    }

    int m_loopLevel;
    std::vector<Held> m_held;
};

namespace {
constexpr qint64 kYieldMilliseconds = 30;

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LoopYield::Milliseconds& defaultClock()
{
    static LoopYield::Milliseconds clock = steadyMilliseconds;
    return clock;
}

// The holds of the running loops, one per event loop level that runs a loop, outermost first.
std::vector<HeldInput*>& runningHolds()
{
    static std::vector<HeldInput*> holds;
    return holds;
}

int currentLoopLevel() { return QThread::currentThread()->loopLevel(); }

// The hold of the loop running at the current event loop level (handed events in its pause).
HeldInput* holdAtThisLevel()
{
    const std::vector<HeldInput*>& holds = runningHolds();
    return !holds.empty() && holds.back()->loopLevel() == currentLoopLevel() ? holds.back() : nullptr;
}

// What a pause does with an event that reaches it.
enum class Handling { Deliver, Drop, Hold };

// A shortcut override only asks whether a control takes the key; the shortcut itself is input, and
// so is text from an input method (how Chinese is typed).
bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: return false;
    case QEvent::Shortcut:
    case QEvent::InputMethod: return true;
    default: return event->isInputEvent();
    }
}

bool isPointerMove(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::HoverMove:
    case QEvent::TabletMove: return true;
    default: return false;
    }
}

// A close request to a window: to its window system window (the close button, QWindow::close(), a
// widget's close() once it is shown) or to a window widget directly (the close() of one not shown).
bool isWindowCloseRequest(const QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::Close)
        return false;
    return receiver->isWindowType() || (receiver->isWidgetType() && static_cast<const QWidget*>(receiver)->isWindow());
}

QWidget* widgetShownIn(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

// The widget that input to a window system window is for: the control under the pointer, the
// control with the focus, or the window itself.
QWidget* controlInWindow(QWidget* window, const QEvent* event)
{
    QWidget* control = nullptr;
    if (event->isSinglePointEvent()) {
        const QPointF at = static_cast<const QSinglePointEvent*>(event)->globalPosition();
        control = window->childAt(window->mapFromGlobal(at.toPoint()));
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        control = window->focusWidget();
    }
    return control ? control : window;
}

// The widget input goes to: the receiver, the widget owning it (a shortcut's action), or the
// control of a window system window the input is for.
QWidget* inputTarget(QObject* receiver, const QEvent* event)
{
    if (auto* window = qobject_cast<QWindow*>(receiver)) {
        QWidget* shown = widgetShownIn(window);
        return shown ? controlInWindow(shown, event) : nullptr;
    }
    for (QObject* owner = receiver; owner; owner = owner->parent())
        if (owner->isWidgetType())
            return static_cast<QWidget*>(owner);
    return nullptr;
}

bool isForADisabledWidget(QObject* receiver, const QEvent* event)
{
    const QWidget* target = inputTarget(receiver, event);
    return target && !target->isEnabled();
}

// The window that opened this one (a dialog's parent window), if any.
const QWidget* openerOf(const QWidget* window)
{
    return window->parentWidget() ? window->parentWidget()->window() : nullptr;
}

// Whether the window or one of the windows that opened it is `ancestor`.
bool isOpenedFrom(const QWidget* window, const QWidget* ancestor)
{
    for (const QWidget* w = window; w; w = openerOf(w))
        if (w == ancestor)
            return true;
    return false;
}

// Whether the open modal window keeps input from the window: it does unless the window is the
// modal one or was opened from it; a window-modal one blocks only the windows it was opened from.
bool isBlockedByAModalWindow(const QWidget* window)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || isOpenedFrom(window, modal))
        return false;
    return modal->windowModality() == Qt::ApplicationModal || isOpenedFrom(modal, window);
}

// Whether input for the receiver would reach it if it came now: its control (or the action of a
// shortcut) is enabled, the control is shown and no modal window blocks its window.
bool canTakeInput(QObject* receiver, const QEvent* event)
{
    if (const auto* action = qobject_cast<const QAction*>(receiver); action && !action->isEnabled())
        return false;
    const QWidget* target = inputTarget(receiver, event);
    if (!target)
        return !QGuiApplication::modalWindow();
    return target->isVisible() && target->isEnabled() && !isBlockedByAModalWindow(target->window());
}

// Deletes an object for which a pause took a deferred delete, once control is back in the event
// loop that ran the loop, as its own deferred delete would have. A deferred delete of the object
// itself cannot be posted again: Qt drops it as a repeat when the object has other events queued.
class DeleteWhenBack : public QObject
{
public:
    explicit DeleteWhenBack(QObject* doomed) : m_doomed(doomed) { deleteLater(); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete && m_doomed) {
            QDeferredDeleteEvent deleteNow;
            QCoreApplication::sendEvent(m_doomed, &deleteNow); // a loop pausing now holds it again
        }
        return QObject::event(event);
    }

private:
    QPointer<QObject> m_doomed;
};

Handling handlingOf(QObject* receiver, const QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        return dynamic_cast<DeleteWhenBack*>(receiver) ? Handling::Deliver : Handling::Hold;
    if (isWindowCloseRequest(receiver, event))
        return isForADisabledWidget(receiver, event) ? Handling::Drop : Handling::Hold;
    if (!isUserInput(event))
        return Handling::Deliver;
    if (isPointerMove(event))
        return Handling::Drop;
    return isForADisabledWidget(receiver, event) ? Handling::Drop : Handling::Hold;
}

QDialog* dialogClosedBy(QObject* receiver)
{
    if (auto* window = qobject_cast<QWindow*>(receiver))
        return qobject_cast<QDialog*>(widgetShownIn(window));
    return qobject_cast<QDialog*>(receiver);
}

// While a pause runs, this filter drops the events above or hands a copy to the loop's hold (posted,
// sent from a handler the pause runs, or from the window system). Event loops opened inside the pause
// are left alone.
class PauseFilter : public QObject
{
public:
    explicit PauseFilter(HeldInput& hold)
        : m_hold(hold)
        , m_loopLevel(currentLoopLevel())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PauseFilter() override { QCoreApplication::instance()->removeEventFilter(this); }
    PauseFilter(const PauseFilter&) = delete;
    PauseFilter& operator=(const PauseFilter&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (currentLoopLevel() != m_loopLevel)
            return false;
        const Handling handling = handlingOf(receiver, event);
        if (handling == Handling::Deliver)
            return false;
        if (handling == Handling::Hold)
            m_hold.keep(receiver, *event);
        if (event->type() == QEvent::Close) {
            if (QDialog* dialog = dialogClosedBy(receiver))
                noteWhenDone(dialog);
            // A close request taken here leaves the window open; the closer learns that it is still open.
            event->ignore();
        } else if (handling == Handling::Drop) {
            event->ignore();
        }
        return true;
    }

private:
    // A dialog's done() (accept(), reject()) sets its result and closes it, and tells it is finished
    // also when the close was taken here: the dialog then closes with that result once the loop is
    // over, greyed out or not.
    void noteWhenDone(QDialog* dialog)
    {
        if (std::find(m_watched.begin(), m_watched.end(), dialog) != m_watched.end())
            return;
        m_watched.push_back(dialog);
        connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
            if (currentLoopLevel() == m_loopLevel)
                m_hold.keepDialogDone(dialog, result);
        });
    }

    HeldInput& m_hold;
    int m_loopLevel;
    std::vector<const QDialog*> m_watched; // compared only
};

// Takes the close events that reach a dialog, as its done() does, so that it closes without asking
// its own close handling (which would reject it).
class CloseEater : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Close; }
};

void closeFinishedDialog(QDialog* dialog, int result)
{
    const QPointer<QDialog> guard(dialog);
    CloseEater eater;
    dialog->installEventFilter(&eater);
    dialog->setResult(result);
    dialog->close();
    if (guard)
        dialog->removeEventFilter(&eater);
}

// A held close request to a window widget is carried out by close(), which also hides the window;
// one to a window system window goes to it again.
void carryOutClose(QObject* receiver, QEvent* request)
{
    if (receiver->isWidgetType())
        static_cast<QWidget*>(receiver)->close();
    else
        QCoreApplication::sendEvent(receiver, request);
}

// One held item, posted when its loop ends, with the event loop level of the loop.
class HeldDelivery : public QEvent
{
public:
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    HeldDelivery(HeldInput::Held item, int level)
        : QEvent(kind())
        , held(std::move(item))
        , loopLevel(level)
    {
    }

    HeldInput::Held held;
    const int loopLevel;
};

// Hands on what a loop held once the event loop takes its delivery. Input goes only to a receiver
// that can take it then, and only in the event loop level that ran the loop: an event loop opened
// since (a modal window) belongs to a window that blocks it. Close requests and finished dialogs
// are never dropped.
class HeldRelay : public QObject
{
public:
    using QObject::QObject;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != HeldDelivery::kind())
            return QObject::event(event);
        auto* delivery = static_cast<HeldDelivery*>(event);
        deliver(delivery->held, delivery->loopLevel);
        return true;
    }

private:
    static void deliver(HeldInput::Held& held, int loopLevel)
    {
        QObject* receiver = held.receiver;
        if (!receiver)
            return;
        switch (held.kind) {
        case HeldInput::Kind::Input:
            // A loop running at this level (this is its pause) holds or drops it again.
            if (currentLoopLevel() == loopLevel && canTakeInput(receiver, held.event.get()))
                QCoreApplication::sendEvent(receiver, held.event.get());
            return;
        case HeldInput::Kind::Close: carryOutClose(receiver, held.event.get()); return;
        case HeldInput::Kind::DialogDone:
            if (HeldInput* running = holdAtThisLevel())
                running->keep(std::move(held));
            else
                closeFinishedDialog(static_cast<QDialog*>(receiver), held.result);
            return;
        case HeldInput::Kind::Delete: return;
        }
    }
};

HeldRelay& relay()
{
    static QPointer<HeldRelay> relay;
    if (!relay)
        relay = new HeldRelay(QCoreApplication::instance());
    return *relay;
}

} // namespace

HeldInput::~HeldInput()
{
    for (Held& held : m_held) {
        if (!held.receiver)
            continue;
        if (held.kind == Kind::Delete)
            new DeleteWhenBack(held.receiver);
        else
            QCoreApplication::postEvent(&relay(), new HeldDelivery(std::move(held), m_loopLevel), Qt::HighEventPriority);
    }
}

LoopYield::LoopYield(Milliseconds now)
    : m_now(now ? std::move(now) : defaultClock())
    , m_since(m_now())
{
    std::vector<HeldInput*>& holds = runningHolds();
    if (holds.empty() || holds.back()->loopLevel() != currentLoopLevel()) {
        m_ownHold = std::make_unique<HeldInput>(currentLoopLevel());
        holds.push_back(m_ownHold.get());
    }
    m_hold = holds.back();
}

LoopYield::~LoopYield()
{
    if (!m_ownHold)
        return;
    std::vector<HeldInput*>& holds = runningHolds();
    holds.erase(std::find(holds.begin(), holds.end(), m_ownHold.get()));
    m_ownHold.reset(); // the loop is over: what it held is handed on
}

bool LoopYield::isDue() const { return m_now() - m_since >= kYieldMilliseconds; }

void LoopYield::yieldNow()
{
    {
        // Input from the window system is taken too, so that input for a greyed-out window is
        // dropped while the window is still greyed out.
        const PauseFilter filter(*m_hold);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    m_since = m_now();
}

void LoopYield::maybeYield()
{
    if (isDue())
        yieldNow();
}

bool LoopYield::isRunning() { return !runningHolds().empty(); }

void LoopYield::closeWhenOver(QWidget* window)
{
    if (runningHolds().empty())
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
    else
        runningHolds().front()->keep(window, QCloseEvent());
}

void LoopYield::setDefaultClock(Milliseconds now) { defaultClock() = now ? std::move(now) : Milliseconds(steadyMilliseconds); }

DisabledWhileRunning::DisabledWhileRunning(QWidget* window, bool disable)
    : m_window(window)
    , m_focus(window->focusWidget())
    , m_disabledHere(disable && !window->testAttribute(Qt::WA_ForceDisabled))
{
    if (m_disabledHere)
        window->setEnabled(false);
}

DisabledWhileRunning::~DisabledWhileRunning()
{
    if (!m_disabledHere || !m_window)
        return;
    // One more pause drops what was clicked or typed at the window since the loop's last pause.
    // Not while an exception unwinds: a handler the pause runs must not throw into it.
    if (std::uncaught_exceptions() == 0)
        m_loop.yieldNow();
    if (!m_window)
        return;
    m_window->setEnabled(true);
    if (m_focus && !m_window->focusWidget() && m_window->isAncestorOf(m_focus) && m_focus->isEnabled())
        m_focus->setFocus(Qt::OtherFocusReason);
}

} // namespace quillmark
