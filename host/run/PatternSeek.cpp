/*
 * Stands in as the machine's host while the show runs towards a wanted row. Deadlines and key
 * waits feed it planned keys, and each scene change is checked against the expected order; at the
 * row, or at a scene out of order, arrive_ takes over. Every callback that carries on sets the
 * next deadline again.
 */
#include "host/run/PatternSeek.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"

namespace aw {

namespace {
// How often, in emulated time, the seek looks for an interrupt signal.
constexpr std::int64_t kInterruptCheckNs = kNsPerSecond / 20;
// The show's scenes before its first row, by the names the show gives them.
constexpr std::array<std::string_view, 2> kOpening = {"title", "introduction"};
}  // namespace

// Autoplay is switched on whatever keys.on says, and the script is empty, so each wait on the way
// has a planned end.
PatternSeek::PatternSeek(int row, AutoPlaySettings keys, std::function<void(DisplayMachine&)> arrive,
                 std::function<void(const DisplayMachine&)> onTheWay)
    : row_(row),
      keys_({}, AutoPlaySettings{true, keys.holdSeconds, keys.endlessSeconds}),
      arrive_(std::move(arrive)),
      onTheWay_(std::move(onTheWay)) {}

void PatternSeek::start(DisplayMachine& machine) {
    machine.attachHost(this);
    schedule(machine);
}

void PatternSeek::schedule(DisplayMachine& machine) {
    machine.time().setDeadline(std::min(machine.time().now() + kInterruptCheckNs, keys_.nextDue()));
}

void PatternSeek::onDeadline(DisplayMachine& machine) {
    if (const int signal = pendingInterrupt()) {
        throw RunStopped{"interrupted before pattern " + std::to_string(row_), exitStatusForSignal(signal)};
    }
    keys_.pressDue(machine);
    if (onTheWay_) onTheWay_(machine);
    schedule(machine);
}

void PatternSeek::waitForKeystroke(DisplayMachine& machine) {
    if (auto end = keys_.waitEndsAt(machine.time().now())) machine.time().advanceTo(*end);
    // A key queued while time advanced already ends the wait, so none is added.
    if (machine.keyboard().pending() == 0) keys_.pressForWait(machine);
    schedule(machine);
}

void PatternSeek::onSceneChange(DisplayMachine& machine) {
    // The usual way goes title, introduction, then row 1, 2, ...
    const std::size_t n = static_cast<std::size_t>(scenes_++);
    // Scenes 0 and 1 must be the opening ones with row 0; scene 2 must then be row 2 - 2 + 1 = 1.
    const Scene& scene = machine.scene();
    const bool usual = n < kOpening.size() ? scene.row == 0 && scene.name == kOpening[n]
                                           : scene.row == static_cast<int>(n - kOpening.size()) + 1;
    // No deadline is set after the handover, since the machine then belongs to the new host.
    if (scene.row == row_ || !usual) {
        arrive_(machine);
        return;
    }
    keys_.sceneBegan(machine);
    schedule(machine);
}

}  // namespace aw
