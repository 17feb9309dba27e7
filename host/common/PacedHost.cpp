#include "host/common/PacedHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace aw {

namespace {
// Taken during static initialisation, so close to the start of the process: the reference for
// the start-up time that AW_HOST_STATS reports.
const std::int64_t kProcessStartNs = PacedHost::wallNow();
}  // namespace

std::int64_t PacedHost::wallNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PacedHost::statsWanted() {
    const char* stats = std::getenv("AW_HOST_STATS");
    // Unset, empty or starting with 0 all mean off.
    return stats && *stats && *stats != '0';
}

PacedHost::PacedHost(double speed, bool speedMax, std::int64_t frameNs)
    : pacer_(speedMax ? 0.0 : speed, frameNs), speed_(speedMax ? 1.0 : speed), stats_(statsWanted()) {}

PacedHost::~PacedHost() {
    if (!stats_) return;
    std::fprintf(stderr, "host stats: first frame %.1f ms after start; %lld frames drawn, present %.3f ms mean, %.3f ms max\n",
                 firstFrameNs_ < 0 ? -1.0 : (firstFrameNs_ - kProcessStartNs) / 1e6, static_cast<long long>(framesDrawn_),
                 framesDrawn_ ? presentNsTotal_ / 1e6 / framesDrawn_ : 0.0, presentNsMax_ / 1e6);
}

void PacedHost::setDeadline(DisplayMachine& machine, std::int64_t pacerDeadline) {
    machine.time().setDeadline(std::min(pacerDeadline, takeDueFrames(machine)));
}

void PacedHost::start(DisplayMachine& machine) {
    machine.attachHost(this);
    const std::int64_t now = wallNow();
    pacer_.rebase(machine.time().now(), now);
    setDeadline(machine, pacer_.nextDeadline(machine.time().now(), now));
    presentFrame(machine, true);
    pacer_.presented(now);
}

void PacedHost::presentFrame(const DisplayMachine& machine, bool force) {
    const std::int64_t before = wallNow();
    // An unchanged picture that was not redrawn is left out, so it does not pull down the mean.
    if (!present(machine, force)) return;
    const std::int64_t after = wallNow();
    if (firstFrameNs_ < 0) firstFrameNs_ = after;
    ++framesDrawn_;
    presentNsTotal_ += after - before;
    if (after - before > presentNsMax_) presentNsMax_ = after - before;
}

void PacedHost::waitUntil(DisplayMachine& machine, std::int64_t wallTime) {
    // Input or a signal can end pumpInput() early, hence the loop. A pause pressed here takes hold
    // at the next deadline.
    while (wallNow() < wallTime) {
        pumpInput(machine, wallTime);
        stopIfDue(machine);
    }
}

void PacedHost::onDeadline(DisplayMachine& machine) {
    stopIfDue(machine);
    pumpInput(machine, std::numeric_limits<std::int64_t>::min());
    const std::int64_t emu = machine.time().now();
    std::int64_t now = wallNow();
    if (pacer_.unpaced()) {
        if (pacer_.frameDue(now)) {
            presentFrame(machine, false);
            pacer_.presented(now);
        }
    } else {
        const std::int64_t due = pacer_.dueAt(emu, now);
        if (due > now || pacer_.frameDue(now)) {
            // Ahead of the clock, this frame is shown and then waited out; behind it, frames are
            // still shown at the display's rate while the machine catches up.
            presentFrame(machine, false);
            pacer_.presented(now);
            if (due > now) waitUntil(machine, due);
        }
        now = wallNow();
    }
    setDeadline(machine, pacer_.nextDeadline(emu, now));
}

void PacedHost::waitForKeystroke(DisplayMachine& machine) {
    presentFrame(machine, false);
    const std::int64_t start = wallNow();
    while (machine.keyboard().pending() == 0) {
        stopIfDue(machine);
        pumpInput(machine, std::nullopt);
    }
    const std::int64_t now = wallNow();
    // Emulated time runs on while the show waits, as the clock of the old machine did; no frame
    // falls due meanwhile, since nothing was drawn.
    EmulatedTime& time = machine.time();
    time.setDeadline(std::numeric_limits<std::int64_t>::max());
    time.advanceTo(time.now() + static_cast<std::int64_t>(static_cast<double>(now - start) * speed_));
    pacer_.rebase(time.now(), now);
    setDeadline(machine, pacer_.nextDeadline(time.now(), now));
}

}  // namespace aw
