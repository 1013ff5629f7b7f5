#include "quillmark/common/LoopYield.h"

#include <QApplication>
#include <QEvent>
#include <QSinglePointEvent>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace quillmark {
namespace {
constexpr qint64 kYieldMilliseconds = 30;

qint64 steadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What a yield does with an event that reaches it.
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

// A close request to a window system window (the title bar's close button, or close()) closes an
// enabled window at once but not a greyed-out one.
Handling handlingOf(QObject* receiver, const QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        return Handling::Hold;
    if (event->type() == QEvent::Close && receiver->isWindowType())
        return isForADisabledWidget(receiver, event) ? Handling::Drop : Handling::Deliver;
    if (!isUserInput(event))
        return Handling::Deliver;
    return isForADisabledWidget(receiver, event) ? Handling::Drop : Handling::Hold;
}

// While a yield runs, this filter drops or keeps a copy of the events above (posted, sent from a
// handler the yield runs, or from the window system) and posts the kept ones again afterwards, ahead
// of what was queued meanwhile, so they keep their order. Event loops opened inside the yield are
// left alone.
class YieldFilter : public QObject
{
public:
    YieldFilter() : m_loopLevel(QThread::currentThread()->loopLevel())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~YieldFilter() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [receiver, event] : m_held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release(), Qt::HighEventPriority);
    }
    YieldFilter(const YieldFilter&) = delete;
    YieldFilter& operator=(const YieldFilter&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (QThread::currentThread()->loopLevel() != m_loopLevel)
            return false;
        const Handling handling = handlingOf(receiver, event);
        if (handling == Handling::Deliver)
            return false;
        if (handling == Handling::Hold)
            m_held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
        else
            event->ignore(); // a dropped close request leaves the window open
        return true;
    }

private:
    int m_loopLevel;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

} // namespace

LoopYield::LoopYield(Milliseconds now)
    : m_now(now ? std::move(now) : Milliseconds(steadyMilliseconds))
    , m_since(m_now())
{
}

bool LoopYield::isDue() const { return m_now() - m_since >= kYieldMilliseconds; }

void LoopYield::yieldNow()
{
    {
        // Input from the window system is taken too, so that input for a greyed-out window is
        // dropped while the window is still greyed out.
        const YieldFilter filter;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    m_since = m_now();
}

void LoopYield::maybeYield()
{
    if (isDue())
        yieldNow();
}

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
    // One more yield drops what was clicked or typed at the window since the loop's last yield.
    // Not while an exception unwinds: a handler the yield runs must not throw into it.
    if (std::uncaught_exceptions() == 0)
        LoopYield().yieldNow();
    if (m_window)
        m_window->setEnabled(true);
}

} // namespace quillmark
