/*
 * Hands a run's pictures to the outputs that are set, words scenes for messages and status lines,
 * and ends a run early. takeDueFrames counts frames in emulated time, so their number does not
 * depend on how fast the host runs. stopIfDue ends the run by throwing RunStopped.
 */
#include "host/run/ShowHost.h"

#include <limits>

#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "patterns/PatternTable.h"

namespace aw {

void ShowHost::onShowMoment(DisplayMachine& machine, ShowMoment) {
    if (snapshots_) snapshots_->snapshot(machine);
}

std::string ShowHost::describeScene(const Scene& scene) {
    if (scene.row == 0) return "the " + scene.name;
    return "pattern " + std::to_string(scene.row) + " " + scene.name;
}

std::string ShowHost::statusLine(const Scene& scene, bool waiting, bool paused) {
    std::string line = "Arc Weavers — ";
    if (scene.row >= 1) line += std::to_string(scene.row) + "/" + std::to_string(kPatternCount) + " " + scene.name;
    else line += scene.name == "failure-page" ? "failure page" : scene.name;
    if (waiting) line += " — press a key";
    if (paused) line += " — paused";
    return line;
}

std::int64_t ShowHost::takeDueFrames(const DisplayMachine& machine) {
    if (!frames_) return std::numeric_limits<std::int64_t>::max();
    const std::int64_t fps = frames_->framesPerSecond();
    // Times come from the frame's number, so rounding does not add up: at 60 a second, frame 1 is
    // due 16,666,666 ns after the origin and frame 60 exactly one second after.
    const std::int64_t now = machine.time().now();
    while (frameOriginNs_ + nextFrame_ * kNsPerSecond / fps <= now) frames_->frame(machine, nextFrame_++);
    return frameOriginNs_ + nextFrame_ * kNsPerSecond / fps;
}

void ShowHost::stopIfDue(const DisplayMachine& machine) const {
    // The signal is looked at first, so its exit status wins over a failed trace's.
    if (const int signal = pendingInterrupt()) {
        throw RunStopped{"interrupted at " + describeScene(machine.scene()), exitStatusForSignal(signal)};
    }
    if (trace_ && !trace_->fault().empty()) {
        throw RunStopped{trace_->fault() + ", at " + describeScene(machine.scene()), kExitFailure};
    }
}

}  // namespace aw
