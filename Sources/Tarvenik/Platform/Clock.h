#pragma once

// Time as the model reads it: the current date and a monotonic clock for intervals.

#include <QDateTime>

#include <chrono>

namespace tarvenik {

// Interface of the clock.
class Clock {
public:
    using Instant = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Monotonic: never goes back, unaffected by changes of the date.
    virtual Instant monotonicNow() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    Instant monotonicNow() const override;
};

} // namespace tarvenik
