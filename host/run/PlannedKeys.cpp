/*
 * Decides when the next planned key is due and presses it on the machine's keyboard. The script
 * goes first, through next_ and lastPressNs_; autoplay acts only once it is used up. Keys due
 * while the show draws go through nextDue and pressDue, keys for a wait through waitEndsAt and
 * then pressForWait.
 */
#include "host/run/PlannedKeys.h"

#include <algorithm>
#include <cmath>

#include "patterns/PatternTable.h"

namespace aw {

namespace {
std::int64_t secondsToNs(double s) { return static_cast<std::int64_t>(std::llround(s * 1e9)); }
// What autoplay presses: the space bar passes every gate and every page but leaves no ESC.
const char* const kAutoKey = " ";
}  // namespace

PlannedKeys::PlannedKeys(std::vector<ScriptKey> script, AutoPlaySettings autoPlay)
    : script_(std::move(script)), autoPlay_(autoPlay) {}

void PlannedKeys::sceneBegan(const DisplayMachine& machine) {
    const int row = machine.scene().row;
    // A title after the first scene seen is a loop's later show: it plays by itself.
    if (machine.scene().name == "title" && sawScene_ && !script_.empty()) {
        // Script keys left over from the first show are dropped, or they would hold autoplay back.
        next_ = script_.size();
        autoPlay_.on = true;
    }
    sawScene_ = true;
    sceneStartNs_ = machine.time().now();
    // The range check comes before the table lookup because the title's row 0 would index entry
    // -1.
    sceneUntilKey_ = row >= 1 && row <= kPatternCount && kPatternTable[row - 1].ending == PatternEnding::untilKey;
    endlessKeyPressed_ = false;
}

std::optional<std::int64_t> PlannedKeys::nextTimedScriptKey() const {
    // A bare key at the front also holds back the timed keys behind it until a wait uses it up.
    if (scriptUsedUp() || !script_[next_].delaySeconds) return std::nullopt;
    return lastPressNs_ + secondsToNs(*script_[next_].delaySeconds);
}

std::int64_t PlannedKeys::endlessKeyDue() const {
    if (!autoPlay_.on || !scriptUsedUp() || !sceneUntilKey_ || endlessKeyPressed_) return kNever;
    return sceneStartNs_ + secondsToNs(autoPlay_.endlessSeconds);
}

std::int64_t PlannedKeys::nextDue() const {
    if (auto t = nextTimedScriptKey()) return *t;
    return endlessKeyDue();
}

void PlannedKeys::pressDue(DisplayMachine& machine) {
    const std::int64_t now = machine.time().now();
    while (auto due = nextTimedScriptKey()) {
        if (*due > now) return;
        machine.keyboard().press(script_[next_].keystroke);
        // The clock moves to the due time, not to the present, so lateness does not add up: delays
        // of 2 s and 3 s fall at 2 s and 5 s even if the first is pressed at 2.05 s.
        lastPressNs_ = *due;
        ++next_;
    }
    if (endlessKeyDue() <= now) {
        machine.keyboard().press(kAutoKey);
        endlessKeyPressed_ = true;
    }
}

std::optional<std::int64_t> PlannedKeys::waitEndsAt(std::int64_t now) const {
    if (!scriptUsedUp()) {
        // A timed key already overdue ends the wait now, never in the past.
        if (auto t = nextTimedScriptKey()) return std::max(*t, now);
        return now;
    }
    if (autoPlay_.on) return now + secondsToNs(autoPlay_.holdSeconds);
    return std::nullopt;
}

void PlannedKeys::pressForWait(DisplayMachine& machine) {
    if (!scriptUsedUp()) {
        if (nextTimedScriptKey()) {
            pressDue(machine);
        } else {
            machine.keyboard().press(script_[next_].keystroke);
            lastPressNs_ = machine.time().now();
            ++next_;
        }
        return;
    }
    if (autoPlay_.on) machine.keyboard().press(kAutoKey);
}

}  // namespace aw
