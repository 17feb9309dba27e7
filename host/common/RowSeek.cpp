/*
 * Runs the show as its host, with keys pressed automatically, until the scene of the wanted row
 * begins, then calls arrive_ with the machine.
 */
#include "host/common/RowSeek.h"

#include <algorithm>

#include "host/common/ExitStatus.h"
#include "host/common/Interrupt.h"

namespace aw {

namespace {
// How often, in emulated time, the seek looks for an interrupt signal.
constexpr std::int64_t kInterruptCheckNs = kNsPerSecond / 20;
}  // namespace

// The first key setting is true whatever the caller passed; only the two durations are taken over.
RowSeek::RowSeek(int row, AutoPlaySettings keys, std::function<void(DisplayMachine&)> arrive)
    : row_(row), keys_({}, AutoPlaySettings{true, keys.holdSeconds, keys.endlessSeconds}), arrive_(std::move(arrive)) {}

void RowSeek::start(DisplayMachine& machine) {
    machine.attachHost(this);
    schedule(machine);
}

void RowSeek::schedule(DisplayMachine& machine) {
    // Wakes after 50 ms of emulated time at the latest, or sooner if a key is due.
    machine.time().setDeadline(std::min(machine.time().now() + kInterruptCheckNs, keys_.nextDue()));
}

void RowSeek::onDeadline(DisplayMachine& machine) {
    if (const int signal = pendingInterrupt()) {
        throw RunStopped{"interrupted before pattern " + std::to_string(row_), exitStatusForSignal(signal)};
    }
    keys_.pressDue(machine);
    schedule(machine);
}

void RowSeek::waitForKeystroke(DisplayMachine& machine) {
    // A wait with a known end is skipped by moving emulated time there.
    if (auto end = keys_.waitEndsAt(machine.time().now())) machine.time().advanceTo(*end);
    if (machine.keyboard().pending() == 0) keys_.pressForWait(machine);
    schedule(machine);
}

void RowSeek::onSceneChange(DisplayMachine& machine) {
    if (machine.scene().row == row_) {
        // No deadline is set after this call.
        arrive_(machine);
        return;
    }
    keys_.sceneBegan(machine);
    schedule(machine);
}

}  // namespace aw
