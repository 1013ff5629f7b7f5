/*
 * Returns the system time, unless a test has fixed a valid time through fix().
 */
#include "platform/services/Clock.h"

namespace services {
namespace {
// An invalid (default) QDateTime means no time is fixed.
QDateTime fixedTime;
}

QDateTime Clock::now() { return fixedTime.isValid() ? fixedTime : QDateTime::currentDateTime(); }

void Clock::fix(const QDateTime& fixed) { fixedTime = fixed; }

} // namespace services
