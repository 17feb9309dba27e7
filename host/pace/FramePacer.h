#pragma once
// Ties emulated time to the wall clock for the interactive hosts. At each display frame the host
// asks when the machine's present moment is due on the wall clock: ahead of it, the host waits;
// behind it, the host lets the machine run on without waiting until it has caught up. The lag it
// catches up is capped, so one slow frame (or a stop in a debugger) never snowballs into a run of
// frames drawn at full speed. At --speed max nothing is waited for and frames are presented on the
// wall clock alone.
#include <algorithm>
#include <cstdint>

#include "host/pace/ClockMapping.h"

namespace aw {

class FramePacer {
public:
    static constexpr std::int64_t kMaxLagNs = 50'000'000;  // three frames

    // speed: emulated seconds per wall second, or 0 for as fast as the CPU goes.
    // frameNs: the wall time of one display frame.
    FramePacer(double speed, std::int64_t frameNs) : clock_(speed, kMaxLagNs), frameNs_(frameNs) {}

    bool unpaced() const { return clock_.unpaced(); }

    // From now on emulated time emuNow corresponds to wall time wallNow.
    void rebase(std::int64_t emuNow, std::int64_t wallNow) {
        clock_.rebase(emuNow, wallNow);
        lastDeadlineWall_ = wallNow;
    }

    // A new speed, from emulated time emuNow at wall time wallNow on.
    void setSpeed(double speed, std::int64_t emuNow, std::int64_t wallNow) {
        clock_.setSpeed(speed);
        rebase(emuNow, wallNow);
    }

    // Emulated time stood still for ns of wall time (the process was stopped).
    void delay(std::int64_t ns) { clock_.delay(ns); }

    // The wall time at which emulated time emuNow is due. Lag beyond the cap is forgiven, so
    // the result is never earlier than wallNow - kMaxLagNs.
    std::int64_t dueAt(std::int64_t emuNow, std::int64_t wallNow) { return clock_.dueAt(emuNow, wallNow); }

    // The next emulated deadline after emuNow: one display frame of emulated time when paced;
    // unpaced, a step that keeps deadlines about a millisecond of wall time apart.
    std::int64_t nextDeadline(std::int64_t emuNow, std::int64_t wallNow) {
        if (!unpaced()) return emuNow + std::max<std::int64_t>(1, static_cast<std::int64_t>(frameNs_ * clock_.speed()));
        const std::int64_t elapsed = wallNow - lastDeadlineWall_;
        lastDeadlineWall_ = wallNow;
        if (elapsed < kUnpacedCheckNs / 2) unpacedStep_ = std::min(unpacedStep_ * 2, kMaxUnpacedStepNs);
        else if (elapsed > kUnpacedCheckNs * 2) unpacedStep_ = std::max(unpacedStep_ / 2, kMinUnpacedStepNs);
        return emuNow + unpacedStep_;
    }

    // A frame is due when a display frame has passed since the last one was presented (with a
    // little slack, so a frame that comes a hair early is not held back a whole frame).
    bool frameDue(std::int64_t wallNow) const { return wallNow - lastPresent_ >= frameNs_ - frameNs_ / 8; }
    void presented(std::int64_t wallNow) { lastPresent_ = wallNow; }

    std::int64_t unpacedStep() const { return unpacedStep_; }

private:
    static constexpr std::int64_t kUnpacedCheckNs = 1'000'000;
    static constexpr std::int64_t kMinUnpacedStepNs = 10'000;
    static constexpr std::int64_t kMaxUnpacedStepNs = 1'000'000'000;

    ClockMapping clock_;
    std::int64_t frameNs_;
    std::int64_t lastPresent_ = INT64_MIN / 2;
    std::int64_t lastDeadlineWall_ = 0;
    std::int64_t unpacedStep_ = 1'000'000;
};

}  // namespace aw
