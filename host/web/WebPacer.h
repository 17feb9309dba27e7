#pragma once
// Ties emulated time to the browser's clock. The page draws at the display's refresh: the show
// runs until its emulated time has caught up with the browser's clock, then the picture is
// presented and the host yields to the browser until the next refresh. Behind the clock, the
// show runs on without waiting, yet still yields once a refresh's budget of computing is spent,
// so the page keeps drawing and taking keys. Lag beyond a cap is forgiven, so a slow stretch (or
// a tab in the background) never turns into a burst of catching up.
#include <cmath>
#include <cstdint>

#include "host/options/Speed.h"
#include "host/pace/ClockMapping.h"

namespace aw {

class WebPacer {
public:
    static constexpr std::int64_t kMaxLagNs = 100'000'000;  // six refreshes at 60 Hz
    static constexpr std::int64_t kStepNs = 4'000'000;      // emulated time between looks at the clock
    static constexpr std::int64_t kBudgetNs = 12'000'000;   // computing after a refresh before yielding

    // speed: emulated seconds per browser second, or unpaced (as fast as the CPU goes).
    explicit WebPacer(Speed speed = Speed()) : clock_(speed.factor(), kMaxLagNs), speed_(speed) {}

    bool unpaced() const { return clock_.unpaced(); }

    // From now on emulated time emu corresponds to browser time wall.
    void rebase(std::int64_t emu, std::int64_t wall) {
        clock_.rebase(emu, wall);
        lastWake_ = wall;
    }

    // The browser time at which emulated time emu is due; never earlier than wall - kMaxLagNs.
    std::int64_t dueAt(std::int64_t emu, std::int64_t wall) { return clock_.dueAt(emu, wall); }

    // At a look at the clock: true when the host should present the picture and yield until the
    // next refresh, because the show is ahead of the clock or has used up the refresh's budget.
    bool shouldYield(std::int64_t emu, std::int64_t wall) {
        const bool ahead = !unpaced() && dueAt(emu, wall) > wall;
        return ahead || wall - lastWake_ >= kBudgetNs;
    }

    // The host got control back from the browser at wall.
    void woke(std::int64_t wall) { lastWake_ = wall; }

    // The next look at the clock.
    static std::int64_t nextDeadline(std::int64_t emu) { return emu + kStepNs; }

    // Emulated time that passes while the show waits wallNs of browser time for a key, and the
    // browser time in which emuNs pass so.
    std::int64_t emulatedFor(std::int64_t wallNs) const {
        return static_cast<std::int64_t>(static_cast<double>(wallNs) * waitSpeed());
    }
    std::int64_t wallFor(std::int64_t emuNs) const {
        return static_cast<std::int64_t>(std::ceil(static_cast<double>(emuNs) / waitSpeed()));
    }

private:
    // Unpaced, a wait still passes time, at one emulated second a second.
    double waitSpeed() const { return speed_.forWaits(); }

    ClockMapping clock_;
    Speed speed_;
    std::int64_t lastWake_ = 0;
};

}  // namespace aw
