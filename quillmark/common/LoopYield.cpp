#include "quillmark/common/LoopYield.h"

#include <QApplication>
#include <QCloseEvent>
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

// What a loop holds until it ends: input, close requests and deferred deletes, each with its
// receiver. Posting them once at the end keeps the cost of a pause to the events that arrive in it.
class HeldInput
{
public:
    explicit HeldInput(int loopLevel) : m_loopLevel(loopLevel) {}
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    int loopLevel() const { return m_loopLevel; }
    void keep(QObject* receiver, const QEvent& event)
    {
        m_held.push_back({receiver, std::unique_ptr<QEvent>(event.clone())});
    }

private:
    struct Held
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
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

// What a pause does with an event that reaches it.
enum class Handling { Deliver, Drop, Hold };

// A shortcut override only asks whether a control takes the key; the shortcut itself is input.
bool isUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: return false;
    case QEvent::Shortcut: return true;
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

Handling handlingOf(QObject* receiver, const QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        return Handling::Hold;
    if (isWindowCloseRequest(receiver, event))
        return isForADisabledWidget(receiver, event) ? Handling::Drop : Handling::Hold;
    if (!isUserInput(event))
        return Handling::Deliver;
    if (isPointerMove(event))
        return Handling::Drop;
    return isForADisabledWidget(receiver, event) ? Handling::Drop : Handling::Hold;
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
        // A close request taken here leaves the window open; the closer learns that it is still open.
        if (handling == Handling::Drop || event->type() == QEvent::Close)
            event->ignore();
        return true;
    }

private:
    HeldInput& m_hold;
    int m_loopLevel;
};

// A held close that reached a window widget directly is carried out by close(), which also hides
// the window; anything else goes to its receiver again.
void postHeld(QObject* receiver, std::unique_ptr<QEvent> event)
{
    if (event->type() == QEvent::Close && receiver->isWidgetType()) {
        auto* window = static_cast<QWidget*>(receiver);
        QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
        return;
    }
    QCoreApplication::postEvent(receiver, event.release(), Qt::HighEventPriority);
}

} // namespace

HeldInput::~HeldInput()
{
    for (Held& held : m_held)
        if (held.receiver)
            postHeld(held.receiver, std::move(held.event));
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
    m_ownHold.reset(); // the loop is over: what it held is posted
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
    QCloseEvent request;
    if (runningHolds().empty())
        postHeld(window, std::unique_ptr<QEvent>(request.clone()));
    else
        runningHolds().front()->keep(window, request);
}

void LoopYield::setDefaultClock(Milliseconds now) { defaultClock() = now ? std::move(now) : Milliseconds(steadyMilliseconds); }

DisabledWhileRunning::DisabledWhileRunning(QWidget* window, bool disable)
    : m_window(window)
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
    if (m_window)
        m_window->setEnabled(true);
}

} // namespace quillmark
