#include "host/headless/HeadlessHost.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace aw {

namespace {
// When no scripted key can come (the script is used up, or its next key is bare and so waits for
// a wait that a pattern polling forever never makes), the run ends after this much emulated time
// without a key, unless --until says otherwise.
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
    else if (!nextKeyTime()) deadline = std::min(deadline, lastPressNs_ + kIdleLimitNs);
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
    stopIfDue(machine);
    const std::int64_t nextFrame = takeDueFrames(machine);
    pressDueKeys(machine);
    if (untilNs_ && now >= *untilNs_) {
        throw RunStopped{"time limit reached at " + describeScene(machine.scene()), 0};
    }
    if (!untilNs_ && !nextKeyTime() && now >= lastPressNs_ + kIdleLimitNs) {
        const std::string where = describeScene(machine.scene());
        if (next_ >= script_.size()) {
            throw RunStopped{"key script used up and no wait for a key in 600 emulated seconds, at " + where, 0};
        }
        const ScriptKey& left = script_[next_];
        const std::size_t count = script_.size() - next_;
        throw RunStopped{"no wait for a key in 600 emulated seconds, at " + where + ", with " + std::to_string(count) +
                             (count == 1 ? " key" : " keys") + " of the script left (the next, item " +
                             std::to_string(left.itemNumber) + " \"" + left.item +
                             "\", is pressed only when the show waits for a key)",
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
