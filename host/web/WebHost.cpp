#include "host/web/WebHost.h"

#include <algorithm>
#include <limits>

#include "host/picture/FrameColours.h"
#include "host/web/PageBridge.h"

namespace aw {

namespace {
// A wait for a key wakes at least this often, so a key typed is never missed for long even if
// the page's wake-up were lost.
constexpr int kKeyWaitMs = 500;
}  // namespace

WebHost::WebHost(Speed speed, const LookChoice& look, PlannedKeys keys)
    : pacer_(speed), look_(look), keys_(std::move(keys)) {}

void WebHost::start(DisplayMachine& machine) {
    machine.attachHost(this);
    pacer_.rebase(machine.time().now(), page::now());
    keys_.begin(machine.time().now());
    machine.time().setDeadline(WebPacer::nextDeadline(machine.time().now()));
    page::chooseLook(look_);
    present(machine, true);
}

void WebHost::present(const DisplayMachine& machine, bool force) {
    guard_.setOn(page::flashGuardOn());
    const FrameView frame = guard_.show(machine.frame(), page::now());
    if (!force && !watch_.isNew(frame)) return;
    watch_.saw(frame);
    renderRgba(frame, rgba_);
    page::presentRgba(rgba_.data(), frame.width, frame.height,
                      static_cast<double>(machine.time().now()) / kNsPerSecond);
}

int WebHost::untilGuardChanges(int longest) const {
    const std::optional<std::int64_t> change = guard_.nextChangeNs();
    if (!change) return longest;
    const std::int64_t ms = (*change - page::now() + 999'999) / 1'000'000;
    return static_cast<int>(std::clamp<std::int64_t>(ms, 1, longest));
}

bool WebHost::takeKeys(DisplayMachine& machine) {
    bool any = false;
    // A keystroke that finds the buffer full is dropped, as the old keyboard dropped it.
    while (auto stroke = page::takeKeystroke()) {
        machine.keyboard().press(*stroke);
        any = true;
    }
    return any;
}

void WebHost::waitWhileHeld(DisplayMachine& machine) {
    if (!page::held()) return;
    present(machine);
    page::waitWhileHeld();
    pacer_.woke(page::now());
}

void WebHost::onDeadline(DisplayMachine& machine) {
    waitWhileHeld(machine);
    takeKeys(machine);
    const std::int64_t emu = machine.time().now();
    keys_.pressDue(machine);
    if (pacer_.shouldYield(emu, page::now())) {
        present(machine);
        // Ahead of the clock, the show waits for as many refreshes as it is ahead.
        do {
            page::waitForRefresh();
            pacer_.woke(page::now());
            waitWhileHeld(machine);
            present(machine);  // the guard's picture may change meanwhile
        } while (pacer_.shouldYield(emu, page::now()));
        takeKeys(machine);
    }
    machine.time().setDeadline(std::min(WebPacer::nextDeadline(emu), keys_.nextDue()));
}

void WebHost::waitForKeystroke(DisplayMachine& machine) {
    present(machine);
    page::waitingChanged(true);
    EmulatedTime& time = machine.time();
    const std::int64_t emuStart = time.now();
    const std::int64_t start = page::now();
    // Emulated time runs on while the show waits, as the old machine's clock did (but not while
    // the page holds the show); a planned key (the script's, autoplay's) ends the wait when
    // emulated time reaches it.
    const std::optional<std::int64_t> due = keys_.waitEndsAt(emuStart);
    std::int64_t waited = 0;
    bool plannedDue = false;
    for (;;) {
        if (page::held()) page::waitWhileHeld();
        waited = pacer_.emulatedFor(page::now() - start);
        if (takeKeys(machine)) break;
        if (due && emuStart + waited >= *due) {
            waited = *due - emuStart;
            plannedDue = true;
            break;
        }
        std::int64_t ms = kKeyWaitMs;
        if (due) {
            const std::int64_t untilDueNs = pacer_.wallFor(*due - emuStart - waited);
            ms = std::clamp<std::int64_t>((untilDueNs + 999'999) / 1'000'000, 1, kKeyWaitMs);
        }
        // A colour the guard held back is let go on time, though the show draws nothing.
        page::waitForKeyOrTimeout(untilGuardChanges(static_cast<int>(ms)));
        present(machine);
    }
    page::waitingChanged(false);
    // No frame falls due meanwhile, since nothing was drawn.
    time.setDeadline(std::numeric_limits<std::int64_t>::max());
    time.advanceTo(emuStart + waited);
    if (plannedDue && machine.keyboard().pending() == 0) keys_.pressForWait(machine);
    pacer_.rebase(time.now(), page::now());
    time.setDeadline(WebPacer::nextDeadline(time.now()));
}

void WebHost::onSceneChange(DisplayMachine& machine) {
    keys_.sceneBegan(machine);
    machine.time().setDeadline(std::min(machine.time().deadline(), keys_.nextDue()));
    page::sceneChanged(machine.scene().row, machine.scene().name);
}

void WebHost::onShowMoment(DisplayMachine& machine, ShowMoment moment) {
    ShowHost::onShowMoment(machine, moment);
    // A finished picture is on the canvas at once, whatever the refresh.
    present(machine);
}

}  // namespace aw
