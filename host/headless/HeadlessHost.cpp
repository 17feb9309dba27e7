#include "host/headless/HeadlessHost.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace aw {

namespace {
// With the script used up, a pattern that polls forever (and so never waits) ends the run after
// this much emulated time without a key, unless --until says otherwise.
constexpr std::int64_t kIdleLimitNs = 600 * kNsPerSecond;
// How often, in emulated time, a run looks for an interrupt signal.
constexpr std::int64_t kInterruptCheckNs = kNsPerSecond / 20;

std::int64_t secondsToNs(double s) { return static_cast<std::int64_t>(std::llround(s * 1e9)); }
}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptKey> script, std::optional<double> untilSeconds)
    : script_(std::move(script)) {
    if (untilSeconds) untilNs_ = secondsToNs(*untilSeconds);
}

void HeadlessHost::start(DisplayMachine& machine) {
    machine.attachHost(this);
    scheduleNext(machine, takeDueFrames(machine));
}

std::optional<std::int64_t> HeadlessHost::nextKeyTime() const {
    if (next_ >= script_.size() || !script_[next_].delaySeconds) return std::nullopt;
    return lastPressNs_ + secondsToNs(*script_[next_].delaySeconds);
}

void HeadlessHost::scheduleNext(DisplayMachine& machine, std::int64_t nextFrame) {
    std::int64_t deadline = machine.time().now() + kInterruptCheckNs;
    if (auto key = nextKeyTime()) deadline = std::min(deadline, *key);
    if (untilNs_) deadline = std::min(deadline, *untilNs_);
    else if (next_ >= script_.size()) deadline = std::min(deadline, lastPressNs_ + kIdleLimitNs);
    machine.time().setDeadline(std::min(deadline, nextFrame));
}

void HeadlessHost::pressDueKeys(DisplayMachine& machine) {
    const std::int64_t now = machine.time().now();
    while (auto due = nextKeyTime()) {
        if (*due > now) break;
        machine.keyboard().press(script_[next_].keystroke);
        lastPressNs_ = *due;
        ++next_;
    }
}

void HeadlessHost::onDeadline(DisplayMachine& machine) {
    const std::int64_t now = machine.time().now();
    stopIfInterrupted(machine);
    const std::int64_t nextFrame = takeDueFrames(machine);
    pressDueKeys(machine);
    if (untilNs_ && now >= *untilNs_) {
        throw RunStopped{"time limit reached at " + describeScene(machine.scene()), 0};
    }
    if (!untilNs_ && next_ >= script_.size() && now >= lastPressNs_ + kIdleLimitNs) {
        throw RunStopped{"key script used up and no wait for a key in 600 emulated seconds, at " +
                             describeScene(machine.scene()),
                         0};
    }
    scheduleNext(machine, nextFrame);
}

void HeadlessHost::waitForKeystroke(DisplayMachine& machine) {
    if (next_ < script_.size()) {
        if (auto due = nextKeyTime()) {
            machine.time().advanceTo(*due);
            pressDueKeys(machine);
        } else {
            machine.keyboard().press(script_[next_].keystroke);
            lastPressNs_ = machine.time().now();
            ++next_;
        }
        scheduleNext(machine, takeDueFrames(machine));
        return;
    }
    if (untilNs_) {
        machine.time().advanceTo(*untilNs_);  // the deadline there stops the run
    }
    throw RunStopped{"key script used up at " + describeScene(machine.scene()), 0};
}

}  // namespace aw
