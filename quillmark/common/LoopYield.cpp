#include "quillmark/common/LoopYield.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <chrono>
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

// Input from the window system stays queued during a yield (ExcludeUserInputEvents). Input
// events the program posted (or sends from a handler the yield runs) would still be delivered: while
// the yield runs, this filter keeps a copy of each and posts it again afterwards. Event loops opened
// inside the yield (a message box) are left alone.
class PostedInputHold : public QObject
{
public:
    PostedInputHold() : m_loopLevel(QThread::currentThread()->loopLevel())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PostedInputHold() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (auto& [receiver, event] : m_held)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }
    PostedInputHold(const PostedInputHold&) = delete;
    PostedInputHold& operator=(const PostedInputHold&) = delete;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!event->isInputEvent() || event->spontaneous() || QThread::currentThread()->loopLevel() != m_loopLevel)
            return false;
        m_held.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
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
    const PostedInputHold hold;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_since = m_now();
}

void LoopYield::maybeYield()
{
    if (isDue())
        yieldNow();
}

} // namespace quillmark
