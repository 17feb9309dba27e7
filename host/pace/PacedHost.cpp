#include "host/pace/PacedHost.h"

#include "host/picture/Caption.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aw {

PacedHost::PacedHost(Speed speed, std::int64_t frameNs)
    : pacer_(speed.factor(), frameNs), speed_(speed) {}

void PacedHost::plan(PlannedKeys keys, std::optional<double> untilSeconds) {
    keys_ = std::move(keys);
    untilNs_.reset();
    if (untilSeconds) untilNs_ = static_cast<std::int64_t>(std::llround(*untilSeconds * 1e9));
}

PacedHost::~PacedHost() { stats_.report(); }

void PacedHost::setDeadline(DisplayMachine& machine, std::int64_t pacerDeadline) {
    std::int64_t deadline = std::min({pacerDeadline, takeDueFrames(machine), keys_.nextDue()});
    if (untilNs_) deadline = std::min(deadline, *untilNs_);
    machine.time().setDeadline(deadline);
}

std::int64_t PacedHost::pausedWall(std::int64_t wallNow) const {
    return pausedWallTotal_ + (paused_ ? wallNow - pauseStartWall_ : 0);
}

void PacedHost::updateStatus(const DisplayMachine& machine) {
    std::string line = statusLine(machine.scene(), waiting_, paused_);
    if (fastForward_) line += " — fast forward";
    if (line == status_) return;
    status_ = line;
    showStatus(status_);
}

std::string PacedHost::caption(const DisplayMachine& machine) const {
    return captionText(machine.scene(), waiting_, machine.time().now() - sceneStartNs_);
}

void PacedHost::onSceneChange(DisplayMachine& machine) {
    ShowHost::onSceneChange(machine);
    sceneStartNs_ = machine.time().now();
    keys_.sceneBegan(machine);
    machine.time().setDeadline(std::min(machine.time().deadline(), keys_.nextDue()));
    updateStatus(machine);
}

void PacedHost::togglePause(DisplayMachine& machine) {
    const std::int64_t now = wallNow();
    if (paused_) {
        pausedWallTotal_ += now - pauseStartWall_;
        // No catch-up for the time paused: the clock takes up from here.
        pacer_.rebase(machine.time().now(), now);
    } else {
        pauseStartWall_ = now;
    }
    paused_ = !paused_;
    updateStatus(machine);
}

void PacedHost::stoodStill(std::int64_t ns) {
    // A pause in progress counts the stop already, and rebases the clock when it ends.
    if (ns <= 0 || paused_) return;
    pausedWallTotal_ += ns;
    pacer_.delay(ns);
}

void PacedHost::toggleFastForward(DisplayMachine& machine) {
    fastForward_ = !fastForward_;
    if (!speed_.isUnpaced()) pacer_.setSpeed(currentSpeed(), machine.time().now(), wallNow());
    updateStatus(machine);
}

void PacedHost::start(DisplayMachine& machine) {
    machine.attachHost(this);
    waiting_ = false;  // a pattern key may have left the show at a wait
    keys_.begin(machine.time().now());
    // --until counts from here, as KEY@T does; from the first start, when a pattern key starts the
    // show again.
    if (untilNs_ && !started_) untilNs_ = machine.time().now() + *untilNs_;
    started_ = true;
    const std::int64_t now = wallNow();
    pacer_.rebase(machine.time().now(), now);
    setDeadline(machine, pacer_.nextDeadline(machine.time().now(), now));
    presentFrame(machine, true);
    pacer_.presented(now);
}

void PacedHost::presentFrame(const DisplayMachine& machine, bool force) {
    const std::int64_t before = wallNow();
    if (!present(machine, force)) return;
    stats_.framePresented(before, wallNow());
}

void PacedHost::waitUntil(DisplayMachine& machine, std::int64_t wallTime) {
    while (wallNow() < wallTime) {
        pumpInput(machine, wallTime);
        stopIfDue(machine);
    }
}

void PacedHost::onDeadline(DisplayMachine& machine) {
    stopIfDue(machine);
    pumpInput(machine, std::numeric_limits<std::int64_t>::min());
    // Paused, emulated time stands still: the show waits here, in the middle of its drawing.
    if (paused_) presentFrame(machine, false);
    while (paused_) {
        pumpInput(machine, std::nullopt);
        stopIfDue(machine);
    }
    keys_.pressDue(machine);
    if (untilNs_ && machine.time().now() >= *untilNs_) {
        throw RunStopped{"time limit reached at " + describeScene(machine.scene()), 0};
    }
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
    waiting_ = true;
    updateStatus(machine);
    presentFrame(machine, false);
    EmulatedTime& time = machine.time();
    const std::int64_t emuStart = time.now();
    const std::int64_t wallStart = wallNow();
    const std::int64_t pausedAtStart = pausedWall(wallStart);
    // Emulated time runs on while the show waits (not while paused), as the old machine's clock
    // did; a planned key (script, autoplay) ends the wait when emulated time reaches it.
    auto emulatedNow = [&](std::int64_t wall) {
        const std::int64_t unpaused = (wall - wallStart) - (pausedWall(wall) - pausedAtStart);
        return emuStart + static_cast<std::int64_t>(static_cast<double>(unpaused) * currentSpeed());
    };
    std::optional<std::int64_t> planned = keys_.waitEndsAt(emuStart);
    if (untilNs_ && (!planned || *planned > *untilNs_)) planned = *untilNs_;
    bool plannedDue = false;
    while (machine.keyboard().pending() == 0) {
        stopIfDue(machine);
        const std::int64_t now = wallNow();
        if (planned && !paused_) {
            if (emulatedNow(now) >= *planned) {
                plannedDue = true;
                break;
            }
            const auto wallDue = now + static_cast<std::int64_t>(static_cast<double>(*planned - emulatedNow(now)) / currentSpeed());
            pumpInput(machine, std::max(wallDue, now + 1));
        } else {
            pumpInput(machine, std::nullopt);
        }
    }
    const std::int64_t now = wallNow();
    // No frame falls due meanwhile, since nothing was drawn; the recorder catches up below.
    time.setDeadline(std::numeric_limits<std::int64_t>::max());
    time.advanceTo(plannedDue ? *planned : std::max(emulatedNow(now), emuStart));
    waiting_ = false;
    if (plannedDue && untilNs_ && time.now() >= *untilNs_) {
        throw RunStopped{"time limit reached at " + describeScene(machine.scene()), 0};
    }
    if (plannedDue && machine.keyboard().pending() == 0) keys_.pressForWait(machine);
    updateStatus(machine);
    pacer_.rebase(time.now(), now);
    setDeadline(machine, pacer_.nextDeadline(time.now(), now));
}

}  // namespace aw
