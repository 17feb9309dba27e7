#include "host/program/InteractiveRun.h"

#include <iostream>

#include "host/program/FileOutputs.h"
#include "host/terminal/TerminalHost.h"
#ifdef AW_HAVE_WINDOW_HOST
#include "host/sdl/WindowHost.h"
#endif

namespace aw {

namespace {
constexpr const char* kPicturesHint =
    "for pictures, run with --headless --snapshot DIR (a PNG at every finished picture) or --record FILE";
}  // namespace

std::string InteractiveSteps::checkOutputs() { return checkFileOutputs(options_); }

std::string InteractiveSteps::openOutputs(DisplayMachine& machine, RunOutputs& outputs) {
    return openFileOutputs(options_, machine, outputs, /*progressLine=*/false);
}

std::unique_ptr<ShowHost> InteractiveSteps::openHost(DisplayMachine& machine, std::string& whyNot) {
    if (!options_.terminal) {
        std::string noWindow = "this build has no window";
#ifdef AW_HAVE_WINDOW_HOST
        if (auto window = WindowHost::open({options_.speed, options_.speedMax, options_.scale, options_.fullscreen},
                                           noWindow)) {
            return window;
        }
#endif
        std::cerr << "arcweavers: no graphical display found (" << noWindow
                  << "); showing the text mode in this terminal; " << kPicturesHint << "\n";
    }
    std::string noTerminal;
    auto terminal = TerminalHost::open(options_.speed, options_.speedMax, noTerminal);
    if (!terminal) {
        whyNot = "cannot run in the terminal: " + noTerminal;
        return nullptr;
    }
    TerminalHost::removeGraphicsModes(machine);
    return terminal;
}

}  // namespace aw
