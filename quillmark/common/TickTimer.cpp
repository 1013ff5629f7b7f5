/*
 * Runs a window's step on each timeout of a QTimer that the window owns; the step's answer
 * advances the tick count, resets it to 1 or stops the timer.
 */
#include "quillmark/common/TickTimer.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace quillmark {

TickTimer::TickTimer(QWidget* window, int intervalMs, Step step)
    : m_timer(new QTimer(window))
    , m_step(std::move(step))
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(intervalMs);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { tick(); });
    m_timer->start();
}

void TickTimer::tick()
{
    switch (m_step(m_ticks)) {
    case Next::Count:
        ++m_ticks;
        break;
    case Next::StartAgain:
        // The count is set to 1, not 0, because the tick just run counts as the first of the new
        // round.
        m_ticks = 1;
        break;
    case Next::Stop:
        m_timer->stop();
        break;
    }
}

void TickTimer::stop() { m_timer->stop(); }

} // namespace quillmark
