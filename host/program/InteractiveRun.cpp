#include "host/program/InteractiveRun.h"

#include <iostream>

#include "host/outputs/PicturesFolder.h"
#include "host/program/FileOutputs.h"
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

}  // namespace

std::string InteractiveSteps::checkOutputs() { return checkFileOutputs(options_); }

std::string InteractiveSteps::openOutputs(DisplayMachine& machine, RunOutputs& outputs) {
    return openFileOutputs(options_, machine, outputs, /*progressLine=*/false);
}

std::unique_ptr<ShowHost> InteractiveSteps::openHost(DisplayMachine& machine, std::string& whyNot) {
    if (!options_.terminal) {
        std::string noWindow = "this build has no window";
#ifdef AW_HAVE_WINDOW_HOST
        WindowSettings settings{options_.speed, options_.scale, options_.fullscreen, options_.look};
        settings.screenshotDir = screenshotFolder(options_);
        settings.overlay = options_.overlay;
        if (auto window = WindowHost::open(settings, noWindow)) {
            window->plan(keys_, options_.until);
            return window;
        }
#endif
        std::cerr << "arcweavers: no graphical display found (" << noWindow
                  << "); playing in this terminal; " << kPicturesHint << "\n";
    }
    NoTerminal noTerminal;
    TerminalSettings settings{options_.speed, options_.terminalGraphics, options_.terminalRate};
    settings.screenshotDir = screenshotFolder(options_);
    auto terminal = TerminalHost::open(settings, noTerminal);
    if (!terminal) {
        terminalCannotShow_ = noTerminal.cannotShow;
        // The way to pictures is said once: here, unless the line about the missing window said it.
        if (!noTerminal.cannotShow) whyNot = "cannot run in the terminal: " + noTerminal.why;
        else whyNot = options_.terminal ? noTerminal.why + "; " + kPicturesHint : noTerminal.why;
        return nullptr;
    }
    if (!terminal->drawsGraphics()) TerminalHost::removeGraphicsModes(machine);
    terminal->plan(keys_, options_.until);
    return terminal;
}

}  // namespace aw
