#include "host/web/WebHost.h"

#include <limits>

#include "host/common/FrameRgba.h"
#include "host/web/PageBridge.h"

namespace aw {

namespace {
// A wait for a key wakes at least this often, so a key typed is never missed for long even if
// the page's wake-up were lost.
constexpr int kKeyWaitMs = 500;
}  // namespace

WebHost::WebHost(double speed, bool speedMax, const LookChoice& look) : pacer_(speedMax ? 0.0 : speed), look_(look) {}

void WebHost::start(DisplayMachine& machine) {
    machine.attachHost(this);
    pacer_.rebase(machine.time().now(), page::now());
    machine.time().setDeadline(WebPacer::nextDeadline(machine.time().now()));
    page::chooseLook(look_);
    present(machine, true);
}

void WebHost::present(const DisplayMachine& machine, bool force) {
    const FrameView frame = machine.frame();
    if (!force && !watch_.isNew(frame)) return;
    watch_.saw(frame);
    renderRgba(frame, rgba_);
    page::presentRgba(rgba_.data(), frame.width, frame.height,
                      static_cast<double>(machine.time().now()) / kNsPerSecond);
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

void WebHost::onDeadline(DisplayMachine& machine) {
    takeKeys(machine);
    const std::int64_t emu = machine.time().now();
    if (pacer_.shouldYield(emu, page::now())) {
        present(machine);
        // Ahead of the clock, the show waits for as many refreshes as it is ahead.
        do {
            page::waitForRefresh();
            pacer_.woke(page::now());
        } while (pacer_.shouldYield(emu, page::now()));
        takeKeys(machine);
    }
    machine.time().setDeadline(WebPacer::nextDeadline(emu));
}

void WebHost::waitForKeystroke(DisplayMachine& machine) {
    present(machine);
    page::waitingChanged(true);
    const std::int64_t start = page::now();
    while (!takeKeys(machine)) page::waitForKeyOrTimeout(kKeyWaitMs);
    const std::int64_t now = page::now();
    page::waitingChanged(false);
    // Emulated time runs on while the show waits, as the old machine's clock did; no frame falls
    // due meanwhile, since nothing was drawn.
    EmulatedTime& time = machine.time();
    time.setDeadline(std::numeric_limits<std::int64_t>::max());
    time.advanceTo(time.now() + pacer_.emulatedFor(now - start));
    pacer_.rebase(time.now(), now);
    time.setDeadline(WebPacer::nextDeadline(time.now()));
}

void WebHost::onSceneChange(DisplayMachine& machine) {
    page::sceneChanged(machine.scene().row, machine.scene().name);
}

void WebHost::onShowMoment(DisplayMachine& machine, ShowMoment moment) {
    ShowHost::onShowMoment(machine, moment);
    // A finished picture is on the canvas at once, whatever the refresh.
    present(machine);
}

}  // namespace aw
