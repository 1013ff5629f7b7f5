#pragma once
// The current time behind a seam: names made of the time (file names, backup names) come from
// here, so tests can fix the time.
#include <QDateTime>

namespace services {

class Clock
{
public:
    // The local time now, or the fixed time set by a test.
    static QDateTime now();
    // Fixes the time (tests); an invalid QDateTime goes back to the system clock.
    static void fix(const QDateTime& fixed);
};

} // namespace services
