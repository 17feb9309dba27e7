#include "host/common/StartAtRow.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace aw {

namespace {
// How often, in emulated time, the way to the row looks for an interrupt signal (as a headless
// run does) and reports its progress.
constexpr std::int64_t kLookNs = kNsPerSecond / 20;
constexpr const char* kStopItem = "space@5";  // a press kStopAfterNs after the previous one
static_assert(StartAtRow::kStopAfterNs == 5 * kNsPerSecond, "kStopItem names the stop time");
// The show's scenes before its first row, by the names the show gives them.
constexpr std::array<std::string_view, 2> kOpening = {"title", "introduction"};
}  // namespace

StartAtRow::StartAtRow(int row, std::unique_ptr<ShowHost> host, Progress progress)
    : row_(row), host_(std::move(host)), progress_(std::move(progress)) {}

void StartAtRow::start(DisplayMachine& machine) {
    machine.attachHost(this);
    lastPressNs_ = machine.time().now();
    setNextDeadline(machine);
}

void StartAtRow::setNextDeadline(DisplayMachine& machine) {
    machine.time().setDeadline(std::min(machine.time().now() + kLookNs, lastPressNs_ + kStopAfterNs));
}

void StartAtRow::press(DisplayMachine& machine, std::int64_t at, bool timed) {
    machine.keyboard().press(" ");
    if (!keys_.empty()) keys_ += ' ';
    keys_ += timed ? kStopItem : "space";
    lastPressNs_ = at;
}

void StartAtRow::onDeadline(DisplayMachine& machine) {
    stopIfDue(machine);
    // A timed key of a script counts from the moment it fell due, not from the call that saw it.
    if (machine.time().now() >= lastPressNs_ + kStopAfterNs) press(machine, lastPressNs_ + kStopAfterNs, true);
    if (progress_) progress_(*this, machine);
    setNextDeadline(machine);
}

void StartAtRow::waitForKeystroke(DisplayMachine& machine) {
    press(machine, machine.time().now(), false);
    setNextDeadline(machine);
}

void StartAtRow::onSceneChange(DisplayMachine& machine) {
    // The usual way goes title, introduction, then row 1, 2, ...; a scene off it (the failure
    // page) is shown as it comes.
    const std::size_t n = static_cast<std::size_t>(scenes_++);
    const Scene& scene = machine.scene();
    const bool usual = n < kOpening.size() ? scene.row == 0 && scene.name == kOpening[n]
                                           : scene.row == static_cast<int>(n - kOpening.size()) + 1;
    if (scene.row == row_ || !usual) handOver(machine);
}

void StartAtRow::handOver(DisplayMachine& machine) {
    arrived_ = true;
    handOutputsTo(*host_, machine);
    if (progress_) progress_(*this, machine);
    host_->joinMidway(machine);
    host_->onSceneChange(machine);
}

void StartAtRow::runEnded(DisplayMachine& machine) {
    // A show that ended on the way (stopped, or failed) still shows its last picture.
    if (!arrived_) {
        arrived_ = true;
        handOutputsTo(*host_, machine);
        host_->joinMidway(machine);
    }
    host_->runEnded(machine);
}

}  // namespace aw
