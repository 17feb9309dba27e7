/*
 * Runs the show as a screensaver's hack, from arguments to exit status. The parsed command gives
 * the target, which is set before the run sequence starts, since the window is opened from inside
 * that sequence by the steps' openHost. Output checks and opening are inherited from the
 * interactive run; only the choice of host differs.
 */
#include "host/program/SaverRun.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "host/options/CommandLine.h"
#include "host/options/PrintableText.h"
#include "host/outputs/TerminalText.h"
#include "host/program/InteractiveRun.h"
#include "host/run/PlannedKeys.h"
#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "host/run/RunSequence.h"
#ifdef AW_HAVE_WINDOW_HOST
#include "host/sdl/SaverWindow.h"
#include "host/sdl/WindowHost.h"
#endif

namespace aw {

namespace {

// Hands the status back so that a caller can report and return in one statement; the loop over the
// run's messages passes 0 and ignores it.
int say(const std::string& message, int status) {
    std::cerr << "arcweavers: " << terminalText(printable(message)) << "\n";
    return status;
}

#ifdef AW_HAVE_WINDOW_HOST
// The interactive run's outputs, in the window alone: a hack without its window has nothing to
// show (it never falls back to the terminal).
class SaverSteps : public InteractiveSteps {
public:
    // The base keeps its options and keys private, so this class holds its own. The options are
    // held by reference and must outlive the steps, as runSaver's command does.
    SaverSteps(const Options& options, const PlannedKeys& keys) : InteractiveSteps(options, keys), options_(options), keys_(keys) {}

    std::unique_ptr<ShowHost> openHost(DisplayMachine&, std::string& whyNot) override {
        WindowSettings settings{options_.speed, options_.scale, options_.fullscreen, options_.look};
        settings.overlay = options_.overlay;
        std::string noWindow;
        auto window = WindowHost::open(settings, noWindow);
        if (!window) {
            whyNot = "no window for the screensaver's hack (" + noWindow + ")";
            return nullptr;
        }
        window->plan(keys_, options_.until);
        return window;
    }

private:
    const Options& options_;
    PlannedKeys keys_;
};
#endif

}  // namespace

int runSaver(const std::vector<std::string>& args) {
    SaverCommand command;
    try {
        command = parseSaverCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::exception& e) {
        return say(e.what(), kExitUsage);
    }
#ifndef AW_HAVE_WINDOW_HOST
    // Reached only after the arguments have parsed, so a usage error is still reported as one in a
    // build without a window.
    return say("this build has no window for the screensaver's hack", kExitFailure);
#else
    // The root window takes this path too, with id 0.
    if (command.target.kind != SaverTarget::Kind::ownWindow) drawIntoForeignWindow(command.target.windowId);
    ignoreKeys();
    try {
        const PlannedKeys keys = plannedKeysFor(command.options);
        SaverSteps steps(command.options, keys);
        // Tested before the messages are printed, so a run ended by SIGTERM says nothing here;
        // after another signal the run's own messages and status stand.
        const RunResult result = runSequence(command.options, steps);
        // The saver stops its hacks with SIGTERM: an ordinary end, not a failure.
        if (pendingInterrupt() == SIGTERM) return kExitOk;
        for (const std::string& message : result.messages) say(message, 0);
        return result.status;
    } catch (const std::exception& e) {
        return say(e.what(), kExitFailure);
    }
#endif
}

}  // namespace aw
