// arcweavers: the show on an emulated EGA-class machine, in a window, a terminal or headless.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "host/CommandLine.h"
#include "host/KeyScript.h"
#include "host/common/Interrupt.h"
#include "host/common/RunSetup.h"
#include "host/common/SnapshotWriter.h"
#include "host/common/TraceFile.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/DrawingReport.h"
#include "host/record/Recorder.h"
#include "show/ShowDriver.h"
#ifdef AW_HAVE_INTERACTIVE_HOSTS
#include "host/terminal/InteractiveRun.h"
#endif

namespace {

constexpr int kUsageStatus = 2;

int fail(const std::string& message, int status) {
    std::cerr << "arcweavers: " << message << "\n";
    return status;
}

// Prepares the outputs, plays the show to its end or to a RunStopped, then completes the outputs.
// Failures in setting up return the usage status before the show starts.
int runHeadless(const aw::Options& options) {
    aw::installInterruptHandlers();
    std::vector<aw::ScriptKey> script;
    // main() has parsed the same text once already to report its errors, so this parse is for the
    // keys themselves.
    if (options.keys) script = aw::parseKeyScript(*options.keys);

    aw::DisplayMachine machine;
    aw::RunOutputs outputs;
    if (auto e = aw::prepareRun(options, machine, outputs); !e.empty()) return fail(e, kUsageStatus);
    std::unique_ptr<aw::FrameSink> recorder;
    if (options.recordPath) {
        std::string e;
        recorder = aw::openRecorder(*options.recordPath, options.recordScale, e, /*progressLine=*/true);
        if (!recorder) return fail(e, kUsageStatus);
    }

    aw::HeadlessHost host(std::move(script), options.until);
    // The host only borrows the snapshot writer and the recorder; outputs and the local pointer
    // own them. Either is null when not asked for.
    host.setSnapshots(outputs.snapshots.get());
    host.setFrameSink(recorder.get());
    host.start(machine);

    int status = 0;
    std::string stopReason;
    aw::ShowDriver driver(machine);
    try {
        status = driver.runShow();
    } catch (const aw::RunStopped& stop) {
        stopReason = stop.reason;
        status = stop.status;
    }
    // The host still holds a pointer to the recorder, so it is taken off the machine before the
    // recorder is destroyed below.
    machine.attachHost(nullptr);
    // A run that ended well or was interrupted completes its recording; any other leaves no file.
    std::string recordError;
    if (recorder && (status == 0 || aw::pendingInterrupt() != 0)) recordError = recorder->finish();
    recorder.reset();
    if (!stopReason.empty()) std::cerr << "arcweavers: " << stopReason << "\n";
    // A failed recording replaces the status of the show, and a failed trace does so after it.
    // Both messages are printed when both fail.
    if (!recordError.empty()) status = fail(recordError, 1);
    if (auto e = outputs.trace.close(); !e.empty()) return fail(e, 1);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    aw::Options options;
    try {
        options = aw::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        // Parsed for its errors alone and the result dropped, so a bad script is answered with the
        // usage text before anything is opened.
        if (options.keys) aw::parseKeyScript(*options.keys);
    } catch (const std::exception& e) {
        std::cerr << "arcweavers: " << e.what() << "\n" << aw::usageText();
        return kUsageStatus;
    }
    if (options.help) {
        std::cout << aw::usageText();
        return 0;
    }
    if (options.version) {
        std::cout << aw::versionText();
        return 0;
    }
    try {
        // Tested before headless, so --report wins whichever way the show would otherwise be
        // played.
        if (options.report) return aw::runDrawingReport(options);
#ifdef AW_HAVE_INTERACTIVE_HOSTS
        if (!options.headless) return aw::runInteractive(options);
#endif
        // A build without the interactive hosts always comes here, even when --headless was not
        // given.
        return runHeadless(options);
    } catch (const aw::ServiceFailure& f) {
        return fail(std::string("failure: ") + f.what(), 1);
    } catch (const std::exception& e) {
        return fail(e.what(), 1);
    }
}
