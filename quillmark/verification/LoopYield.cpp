/*
 * Starts timing at construction; due() yields only when the interval has passed, then restarts the
 * timer.
 */
#include "quillmark/verification/LoopYield.h"

#include <QCoreApplication>

namespace quillmark {
namespace {
constexpr qint64 kYieldMilliseconds = 30;
}

LoopYield::LoopYield() { m_since.start(); }

void LoopYield::due()
{
    if (m_since.elapsed() < kYieldMilliseconds)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_since.restart();
}

} // namespace quillmark
