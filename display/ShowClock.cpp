/*
 * Converts emulated time to whole clock ticks since midnight of the starting day, and those to
 * seconds.
 */
#include "display/ShowClock.h"

#include <cmath>

namespace aw {

namespace {
constexpr Ext kNsPerTick = Ext{1e9} / kTicksPerSecond;
// Ticks in a day: the clock goes back to 0 at the day's last tick.
const std::int64_t kTicksPerDay = static_cast<std::int64_t>(ceil(86'400 * kTicksPerSecond));
}  // namespace

std::int64_t ShowClock::tickOf(std::int64_t emulatedNs) const {
    return static_cast<std::int64_t>(floor((static_cast<Ext>(startNs_) + emulatedNs) / kNsPerTick));
}

// Rounded up, so the result is the first whole nanosecond inside the tick rather than the last of
// the one before.
std::int64_t ShowClock::tickStart(std::int64_t tick) const {
    return static_cast<std::int64_t>(ceil(tick * kNsPerTick - static_cast<Ext>(startNs_)));
}

Real ShowClock::readingAt(std::int64_t emulatedNs) const {
    const std::int64_t tick = tickOf(emulatedNs) % kTicksPerDay;
    return static_cast<Real>(tick / kTicksPerSecond);
}

Real ShowClock::clockSeconds() {
    CallScope call(meter_, Op::clockSeconds);
    return call.result(readingAt(meter_.time().now()));
}

// The reading changes only at tick starts, so after from itself only those are tried. Past
// midnight a day is added: s = 86399 and a reading of 1 differ by 2.
std::int64_t ShowClock::whenElapsed(Real s, Real t, std::int64_t from) const {
    for (std::int64_t tick = tickOf(from);; ++tick) {
        const std::int64_t at = tick == tickOf(from) ? from : tickStart(tick);
        Ext diff = static_cast<Ext>(readingAt(at)) - s;
        if (diff < 0) diff += 86'400;
        if (diff >= t) return at;
    }
}

}  // namespace aw
