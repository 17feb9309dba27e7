#include "host/program/SaverRun.h"

#include <csignal>
#include <cstdlib>
#include <iostream>

#include "host/options/CommandLine.h"
#include "host/options/PrintableText.h"
#include "host/outputs/TerminalText.h"
#include "host/program/InteractiveRun.h"
#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "host/run/RunSequence.h"
#ifdef AW_HAVE_WINDOW_HOST
#include "host/sdl/SaverWindow.h"
#endif

namespace aw {

namespace {

int say(const std::string& message, int status) {
    std::cerr << "arcweavers: " << terminalText(printable(message)) << "\n";
    return status;
}

}  // namespace

int runSaver(const std::vector<std::string>& args) {
    SaverCommand command;
    try {
        command = parseSaverCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"));
    } catch (const std::exception& e) {
        return say(e.what(), kExitUsage);
    }
#ifdef AW_HAVE_WINDOW_HOST
    if (command.target.kind != SaverTarget::Kind::ownWindow) drawIntoForeignWindow(command.target.windowId);
    ignoreKeys();
#else
    return say("this build has no window for the screensaver's hack", kExitFailure);
#endif
    try {
        const PlannedKeys keys = plannedKeysFor(command.options);
        InteractiveSteps steps(command.options, keys);
        const RunResult result = runSequence(command.options, steps);
        // The saver stops its hacks with SIGTERM: an ordinary end, not a failure.
        if (pendingInterrupt() == SIGTERM) return kExitOk;
        for (const std::string& message : result.messages) say(message, 0);
        return result.status;
    } catch (const std::exception& e) {
        return say(e.what(), kExitFailure);
    }
}

}  // namespace aw
