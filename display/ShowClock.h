#pragma once
// The time of day as the show reads it: seconds since midnight in steps of the system clock
// tick (18.2065 ticks a second), the time of day at start plus emulated time, back to 0 at
// midnight.
#include <cstdint>

#include "display/CallMeter.h"
#include "display/Numeric.h"

namespace aw {

constexpr std::int64_t kNsPerDay = 86'400 * kNsPerSecond;
inline constexpr Ext kTicksPerSecond{18.2065L};

class ShowClock {
public:
    explicit ShowClock(CallMeter& meter) : meter_(meter) {}

    void setStartTimeOfDay(std::int64_t ns) { startNs_ = ((ns % kNsPerDay) + kNsPerDay) % kNsPerDay; }
    std::int64_t startTimeOfDay() const { return startNs_; }

    // Service.
    Real clockSeconds();

    // The reading at a given emulated time, without a call.
    Real readingAt(std::int64_t emulatedNs) const;
    // The earliest emulated time, not before `from`, at which the reading differs from s by at
    // least t (a difference that crosses midnight counts the day's seconds).
    std::int64_t whenElapsed(Real s, Real t, std::int64_t from) const;

private:
    std::int64_t tickOf(std::int64_t emulatedNs) const;
    std::int64_t tickStart(std::int64_t tick) const;  // emulated ns at which a tick begins

    CallMeter& meter_;
    std::int64_t startNs_ = 0;
};

}  // namespace aw
