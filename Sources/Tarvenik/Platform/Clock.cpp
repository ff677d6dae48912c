/*
 * Reads the date in UTC and intervals from the steady clock.
 */
#include "Tarvenik/Platform/Clock.h"

namespace tarvenik {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

Clock::Instant SystemClock::monotonicNow() const {
    return std::chrono::steady_clock::now();
}

} // namespace tarvenik
