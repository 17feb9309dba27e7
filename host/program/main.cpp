// arcweavers: the show on an emulated EGA-class machine, in a window, a terminal or headless.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "host/headless/DrawingReport.h"
#include "host/headless/FlashReport.h"
#include "host/headless/HeadlessRun.h"
#include "host/options/CommandLine.h"
#include "host/options/PrintableText.h"
#include "host/outputs/StandardOutput.h"
#include "host/outputs/TerminalText.h"
#include "host/program/FileOutputs.h"
#include "host/program/InteractiveRun.h"
#include "host/program/SaverRun.h"
#include "host/run/ExitStatus.h"
#include "host/run/Interrupt.h"
#include "host/run/RunSequence.h"

// The signal handlers go in as the program's first code, before the libraries' initializers run:
// until then a signal inherited as ignored (SIGINT in a shell's background job) is lost.
[[gnu::section(".preinit_array"), gnu::used]] static void (*const installHandlersFirst)() = aw::installInterruptHandlers;

namespace {

int fail(const std::string& message, int status) {
    std::cerr << "arcweavers: " << aw::terminalText(aw::printable(message)) << "\n";
    return status;
}

// The command line's files as a headless run's outputs, with the recorder's status line.
std::string openFiles(const aw::Options& options, aw::DisplayMachine& machine, aw::RunOutputs& outputs) {
    return aw::openFileOutputs(options, machine, outputs, /*progressLine=*/true);
}

// On a terminal, one line says what the run wrote and where: "wrote the trace t.txt (2.1 MB) and
// 12 snapshots in snaps".
void sayWritten(const std::vector<std::string>& written) {
    if (written.empty() || !::isatty(STDERR_FILENO)) return;
    std::string line = "wrote ";
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (i > 0) line += i + 1 == written.size() ? " and " : ", ";
        line += written[i];
    }
    fail(line, 0);
}

// The run's status, made a failure when what it printed on standard output did not all arrive.
int withStandardOutputClosed(int status) {
    const std::string failed = aw::closeStandardOutput();
    if (failed.empty()) return status;
    fail(failed, 0);
    return status == aw::kExitOk ? aw::kExitFailure : status;
}

int run(int argc, char** argv) {
    aw::installInterruptHandlers();  // from the start: SIGPIPE ignored in every run alike
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (aw::isSaverCommandLine(args)) return aw::runSaver(args);
    aw::Options options;
    try {
        options = aw::parseCommandLine(args);
    } catch (const std::exception& e) {
        // One line: what is wrong, with the range or the choices where a value is; the usage is --help's.
        std::cerr << "arcweavers: " << aw::terminalText(aw::printable(e.what())) << "; see --help\n";
        return aw::kExitUsage;
    }
    if (options.help) {
        aw::printOut(std::string(aw::usageText()) + "\n" + aw::exitStatusText());
        return aw::kExitOk;
    }
    if (options.list) {
        aw::printOut(aw::patternListText());
        return aw::kExitOk;
    }
    if (options.version) {
        aw::printOut(aw::versionText());
        return aw::kExitOk;
    }
    try {
        if (options.report) return aw::runDrawingReport(options);
        if (options.flashReport) return aw::runFlashReport(options);
        const aw::PlannedKeys keys = aw::plannedKeysFor(options);
        aw::HeadlessSteps headless(options, keys, {aw::checkFileOutputs, openFiles});
        aw::InteractiveSteps interactive(options, keys);
        aw::RunSteps& steps = options.headless ? static_cast<aw::RunSteps&>(headless) : interactive;
        const aw::RunResult result = aw::runSequence(options, steps);
        for (const std::string& message : result.messages) fail(message, 0);
        sayWritten(result.written);
        return !options.headless && interactive.terminalCannotShow() ? aw::kExitUsage : result.status;
    } catch (const std::exception& e) {
        return fail(e.what(), aw::kExitFailure);
    }
}

}  // namespace

int main(int argc, char** argv) { return withStandardOutputClosed(run(argc, argv)); }
