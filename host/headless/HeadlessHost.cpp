#include "host/headless/HeadlessHost.h"

#include <algorithm>
#include <cmath>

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

HeadlessHost::HeadlessHost(PlannedKeys keys, std::optional<double> untilSeconds) : keys_(std::move(keys)) {
    if (untilSeconds) untilNs_ = secondsToNs(*untilSeconds);
}

void HeadlessHost::start(DisplayMachine& machine) {
    machine.attachHost(this);
    keys_.begin(machine.time().now());
    if (untilNs_) untilNs_ = machine.time().now() + *untilNs_;  // --until counts from here, as KEY@T does
    scheduleNext(machine, takeDueFrames(machine));
}

void HeadlessHost::scheduleNext(DisplayMachine& machine, std::int64_t nextFrame) {
    std::int64_t deadline = std::min(machine.time().now() + kInterruptCheckNs, keys_.nextDue());
    if (untilNs_) deadline = std::min(deadline, *untilNs_);
    if (idleLimitApplies()) deadline = std::min(deadline, keys_.lastScriptedPress() + kIdleLimitNs);
    machine.time().setDeadline(std::min(deadline, nextFrame));
}

void HeadlessHost::onSceneChange(DisplayMachine& machine) {
    ShowHost::onSceneChange(machine);
    keys_.sceneBegan(machine);
    // An autoplay key for this scene may be due before the deadline already set.
    machine.time().setDeadline(std::min(machine.time().deadline(), keys_.nextDue()));
}

void HeadlessHost::onDeadline(DisplayMachine& machine) {
    const std::int64_t now = machine.time().now();
    stopIfDue(machine);
    const std::int64_t nextFrame = takeDueFrames(machine);
    keys_.pressDue(machine);
    if (untilNs_ && now >= *untilNs_) {
        throw RunStopped{"time limit reached at " + describeScene(machine.scene()), 0};
    }
    if (idleLimitApplies() && now >= keys_.lastScriptedPress() + kIdleLimitNs) {
        const std::string where = describeScene(machine.scene());
        const ScriptKey* left = keys_.nextScripted();
        if (!left) {
            throw RunStopped{"key script used up and no wait for a key in 600 emulated seconds, at " + where, 0};
        }
        const std::size_t count = keys_.scriptKeysLeft();
        throw RunStopped{"no wait for a key in 600 emulated seconds, at " + where + ", with " + std::to_string(count) +
                             (count == 1 ? " key" : " keys") + " of the script left (the next, item " +
                             std::to_string(left->itemNumber) + " \"" + left->item +
                             "\", is pressed only when the show waits for a key)",
                         0};
    }
    scheduleNext(machine, nextFrame);
}

void HeadlessHost::waitForKeystroke(DisplayMachine& machine) {
    if (auto end = keys_.waitEndsAt(machine.time().now())) {
        machine.time().advanceTo(*end);  // frames, signals and timed keys on the way
        if (machine.keyboard().pending() == 0) keys_.pressForWait(machine);
        scheduleNext(machine, takeDueFrames(machine));
        return;
    }
    if (untilNs_) {
        machine.time().advanceTo(*untilNs_);  // the deadline there stops the run
    }
    throw RunStopped{"key script used up at " + describeScene(machine.scene()), 0};
}

}  // namespace aw
