/*
 * Runs the show for a viewer from set-up to exit status. It prepares the machine and its outputs,
 * picks a window or else the terminal as host, connects snapshots and an optional recorder to it,
 * and lets the driver run until it ends or is stopped. The shutdown order matters: the recording
 * is completed and the host destroyed before the final messages are printed, because the host may
 * own the terminal they go to.
 */
#include "host/terminal/InteractiveRun.h"

#include <iostream>
#include <memory>

#include "host/common/Interrupt.h"
#include "host/common/RunSetup.h"
#include "host/record/Recorder.h"
#include "host/terminal/TerminalHost.h"
#include "show/ShowDriver.h"
#ifdef AW_HAVE_WINDOW_HOST
#include "host/sdl/WindowHost.h"
#endif

namespace aw {

namespace {

// Returns the status it is given, so a caller can report and leave in one statement.
int fail(const std::string& message, int status) {
    std::cerr << "arcweavers: " << message << "\n";
    return status;
}

constexpr const char* kPicturesHint =
    "for pictures, run with --headless --snapshot DIR (a PNG at every finished picture) or --record FILE";

}  // namespace

int runInteractive(const Options& options) {
    DisplayMachine machine;
    RunOutputs outputs;
    if (auto e = prepareRun(options, machine, outputs); !e.empty()) return fail(e, 2);

    std::unique_ptr<PacedHost> host;
    if (!options.terminal) {
        std::string whyNot = "this build has no window";
#ifdef AW_HAVE_WINDOW_HOST
        host = WindowHost::open({options.speed, options.speedMax, options.scale, options.fullscreen}, whyNot);
#endif
        if (!host) {
            std::cerr << "arcweavers: no graphical display found (" << whyNot
                      << "); showing the text mode in this terminal; " << kPicturesHint << "\n";
        }
    }
    // Reached with no host either because the terminal was asked for or because no window opened.
    if (!host) {
        std::string whyNot;
        host = TerminalHost::open(options.speed, options.speedMax, whyNot);
        if (!host) return fail("cannot run in the terminal: " + whyNot, 1);
        TerminalHost::removeGraphicsModes(machine);
    }
    std::unique_ptr<FrameSink> recorder;
    if (options.recordPath) {
        std::string e;
        recorder = openRecorder(*options.recordPath, options.recordScale, e, /*progressLine=*/false);
        if (!recorder) return fail(e, 2);
    }
    // The host gets plain pointers; outputs and recorder keep ownership and must stay alive while
    // the show runs.
    host->setSnapshots(outputs.snapshots.get());
    host->setFrameSink(recorder.get());
    host->start(machine);

    int status = 0;
    std::string stopReason;
    ShowDriver driver(machine);
    // A stop arrives as an exception from inside the show and carries its own exit status.
    try {
        status = driver.runShow();
    } catch (const RunStopped& stop) {
        // Closing the window is an ordinary way to leave the show; anything else is told.
        if (stop.status != 0) stopReason = stop.reason;
        status = stop.status;
    }
    // The machine outlives the host, so it must let go of it before the host is destroyed below.
    machine.attachHost(nullptr);
    // A run that ended well (a closed window included) or was interrupted completes its
    // recording; any other leaves no file.
    std::string recordError;
    if (recorder && (status == 0 || pendingInterrupt() != 0)) recordError = recorder->finish();
    recorder.reset();
    host.reset();  // gives the terminal back before anything more is written to it
    // A recording that could not be completed turns even a successful run into status 1.
    if (!recordError.empty()) status = fail(recordError, 1);
    if (!stopReason.empty()) std::cerr << "arcweavers: " << stopReason << "\n";
    // The trace is closed last, and an error there replaces whatever status the show had.
    if (auto e = outputs.trace.close(); !e.empty()) return fail(e, 1);
    return status;
}

}  // namespace aw
