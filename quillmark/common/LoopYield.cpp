#include "quillmark/common/LoopYield.h"

#include <QCoreApplication>

namespace quillmark {
namespace {
constexpr qint64 kYieldMilliseconds = 30;
}

LoopYield::LoopYield() { m_since.start(); }

bool LoopYield::isDue() const { return m_since.elapsed() >= kYieldMilliseconds; }

void LoopYield::yieldNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_since.restart();
}

void LoopYield::maybeYield()
{
    if (isDue())
        yieldNow();
}

} // namespace quillmark
