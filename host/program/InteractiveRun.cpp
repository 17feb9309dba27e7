#include "host/program/InteractiveRun.h"

#include <poll.h>
#include <unistd.h>

#include <iostream>

#include "host/outputs/PicturesFolder.h"
#include "host/outputs/TerminalText.h"
#include "host/program/FileOutputs.h"
#include "host/run/Interrupt.h"
#include "host/terminal/TerminalHost.h"
#ifdef AW_HAVE_WINDOW_HOST
#include "host/sdl/WindowHost.h"
#endif

namespace aw {

namespace {
constexpr const char* kPicturesHint =
    "for pictures, run with --headless --snapshot DIR (a PNG at every finished picture) or --record FILE";

// Alt+S's folder: --snapshot's, else the desktop's pictures folder.
std::string screenshotFolder(const Options& options) {
    return options.snapshotDir ? *options.snapshotDir : picturesFolder(userPlacesFromEnvironment());
}

// How long the notice stays on the screen before the show takes it over.
constexpr int kNoticeReadMs = 2000;

std::string noDisplayNotice(const std::string& noWindow) {
    return "no graphical display found (" + noWindow + "); playing in this terminal; " + kPicturesHint;
}

// Says the notice on stderr and, where stderr is a terminal that a person reads, leaves it there
// for a moment before the show takes the whole screen (a signal ends the wait). The show's clock
// starts later, with the host, so its emulated time is the same either way.
void sayNoticeBeforeTheShow(const std::string& notice) {
    std::cerr << "arcweavers: " << terminalText(notice) << "\n" << std::flush;
    if (!isatty(STDERR_FILENO) || !isatty(STDOUT_FILENO)) return;
    pollfd wake{interruptWakeFd(), POLLIN, 0};
    poll(&wake, 1, kNoticeReadMs);
}
}  // namespace

std::string InteractiveSteps::checkOutputs() { return checkFileOutputs(options_); }

std::string InteractiveSteps::openOutputs(DisplayMachine& machine, RunOutputs& outputs) {
    return openFileOutputs(options_, machine, outputs, /*progressLine=*/false);
}

std::unique_ptr<ShowHost> InteractiveSteps::openHost(DisplayMachine& machine, std::string& whyNot) {
    std::string notice;
    if (!options_.terminal) {
        std::string noWindow = "this build has no window";
#ifdef AW_HAVE_WINDOW_HOST
        WindowSettings settings{options_.speed, options_.scale, options_.fullscreen, options_.look};
        settings.screenshotDir = screenshotFolder(options_);
        settings.overlay = options_.overlay;
        settings.autoplay = options_.autoPlay;
        settings.hidePointer = options_.kiosk;
        settings.flashGuard = options_.flashGuard.value_or(options_.kiosk);
        if (auto window = WindowHost::open(settings, noWindow)) {
            window->plan(keys_, options_.until);
            return window;
        }
#endif
        notice = noDisplayNotice(noWindow);
        sayNoticeBeforeTheShow(notice);
    }
    NoTerminal noTerminal;
    TerminalSettings settings{options_.speed, options_.terminalGraphics, options_.terminalRate};
    settings.screenshotDir = screenshotFolder(options_);
    settings.flashGuard = options_.flashGuard.value_or(options_.kiosk);
    auto terminal = TerminalHost::open(settings, noTerminal);
    if (!terminal) {
        terminalCannotShow_ = noTerminal.cannotShow;
        // The way to pictures is said once: here, unless the line about the missing window said it.
        if (!noTerminal.cannotShow) whyNot = "cannot run in the terminal: " + noTerminal.why;
        else whyNot = options_.terminal ? noTerminal.why + "; " + kPicturesHint : noTerminal.why;
        return nullptr;
    }
    // Said again once the terminal is given back, where it is read after the show.
    if (!notice.empty()) terminal->sayAtEnd(notice);
    if (!terminal->drawsGraphics()) TerminalHost::removeGraphicsModes(machine);
    terminal->plan(keys_, options_.until);
    return terminal;
}

}  // namespace aw
