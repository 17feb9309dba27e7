#pragma once
// The tie between emulated time and a host's clock (the wall clock, the browser's): emulated
// time emu is due at origin + (emu - emuOrigin) / speed. A lag behind the clock beyond a cap is
// forgiven by moving the origin, so a slow stretch never turns into a burst of catching up.
// Speed 0 or less means unpaced: everything is due at once.
#include <cstdint>

namespace aw {

class ClockMapping {
public:
    ClockMapping(double speed, std::int64_t maxLagNs) : speed_(speed), maxLagNs_(maxLagNs) {}

    bool unpaced() const { return speed_ <= 0; }
    double speed() const { return speed_; }

    void setSpeed(double speed) { speed_ = speed; }

    // From now on emulated time emu corresponds to clock time wall.
    void rebase(std::int64_t emu, std::int64_t wall) {
        emuOrigin_ = emu;
        wallOrigin_ = wall;
    }

    // Emulated time stood still for ns of clock time (the process was stopped): all of it is due
    // that much later.
    void delay(std::int64_t ns) { wallOrigin_ += ns; }

    // The clock time at which emulated time emu is due; never earlier than wall - maxLagNs.
    std::int64_t dueAt(std::int64_t emu, std::int64_t wall) {
        if (unpaced()) return wall;
        std::int64_t due = wallOrigin_ + static_cast<std::int64_t>(static_cast<double>(emu - emuOrigin_) / speed_);
        if (wall - due > maxLagNs_) {
            wallOrigin_ += wall - due - maxLagNs_;
            due = wall - maxLagNs_;
        }
        return due;
    }

private:
    double speed_;
    std::int64_t maxLagNs_;
    std::int64_t emuOrigin_ = 0;
    std::int64_t wallOrigin_ = 0;
};

}  // namespace aw
