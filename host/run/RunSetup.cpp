/*
 * Reads the local time of day and applies the options' modes and start time to a new machine.
 */
#include "host/run/RunSetup.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace aw {

double localTimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // localtime_r yields whole seconds, so the fraction is taken separately: 01:02:03.5 becomes
    // 3600 + 120 + 3 + 0.5 = 3723.5.
    const double frac = std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

void setUpMachine(const Options& options, DisplayMachine& machine, double startTimeOfDay) {
    for (ScreenMode m : options.withoutModes) machine.screen().setModeAvailable(m, false);
    machine.setStartupMode(ScreenMode::text80x25);
    const double start = options.startTime ? *options.startTime : startTimeOfDay;
    // Rounded to whole nanoseconds, so 1.5 s is stored as 1500000000.
    machine.clock().setStartTimeOfDay(static_cast<std::int64_t>(std::llround(start * 1e9)));
}

}  // namespace aw
