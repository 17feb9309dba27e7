#include "host/sdl/WindowHost.h"

#include <algorithm>
#include <cstdio>

#include "host/outputs/Screenshot.h"
#include "host/run/PatternStep.h"

// The window's input: the wait for events, the host's controls, and keystrokes to the show.
namespace aw {

void WindowHost::press(DisplayMachine& machine, const std::string& key) {
    if (view_.overlay().keyCloses()) {
        needsRedraw_ = true;
        return;
    }
    machine.keyboard().press(key);
}

void WindowHost::control(HostControl control, DisplayMachine& machine) {
    requestPatternFor(control, machine.scene());
    needsRedraw_ = true;  // the overlay shows the state just changed
    switch (control) {
        case HostControl::fullscreen: toggleFullscreen(); break;
        case HostControl::pause: togglePause(machine); break;
        case HostControl::fastForward: toggleFastForward(machine); break;
        case HostControl::screenshot: {
            const ScreenshotResult shot = saveScreenshot(machine, screenshotDir_);
            if (shot.error.empty()) std::fprintf(stderr, "arcweavers: screenshot saved to %s\n", shot.path.c_str());
            else std::fprintf(stderr, "arcweavers: no screenshot: %s\n", shot.error.c_str());
            break;
        }
        case HostControl::flashGuard:
            view_.guard().setOn(!view_.guard().on());
            showStatus(status_);
            break;
        case HostControl::hostKeys: view_.overlay().toggle(); break;
        default: break;
    }
}

void WindowHost::pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) {
    SDL_Event event;
    auto drain = [&] {
        while (SDL_PollEvent(&event)) handle(event, machine);
        if (needsRedraw_) presentFrame(machine, true);
    };
    drain();
    // What the viewer sees may change by itself (a notice ends, the guard lets a colour go): the
    // wait ends then too, and the picture is shown again.
    if (!until && machine.keyboard().pending() > 0) return;
    const std::optional<std::int64_t> change = view_.nextChangeNs();
    std::optional<std::int64_t> wake = until;
    if (change && (!wake || *change < *wake)) wake = change;
    if (wake) {
        const std::int64_t now = wallNow();
        if (*wake > now || wake == change) {
            const std::int64_t remaining = std::max<std::int64_t>(*wake - now, 0);
            // Whole milliseconds, rounded up: a wait never ends by spinning on a fraction.
            const int ms = static_cast<int>(std::min<std::int64_t>((remaining + 999'999) / 1'000'000, 1'000'000));
            if (SDL_WaitEventTimeout(&event, ms)) handle(event, machine);
        }
        if (change && wallNow() >= *change) needsRedraw_ = true;
    } else if (SDL_WaitEvent(&event)) {
        handle(event, machine);
    }
    drain();
}

}  // namespace aw
