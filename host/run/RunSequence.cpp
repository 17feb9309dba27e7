#include "host/run/RunSequence.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "display/ServiceFailure.h"
#include "host/options/OptionTable.h"
#include "host/outputs/OutputPath.h"
#include "host/run/Interrupt.h"
#include "host/run/PatternSeek.h"
#include "host/run/PatternStep.h"
#include "host/run/RunSetup.h"
#include "patterns/PatternTable.h"
#include "show/ShowDriver.h"

namespace aw {

namespace {

// A later show of a loop starts as on a machine just switched on: the start-up mode with its
// palette, the text cursor home, the text colours 7 on 0, no keystroke typed ahead. None of it is
// the show's own doing, so none of it is traced.
void freshStart(DisplayMachine& machine) {
    TraceSink* trace = machine.meter().traceSink();
    machine.meter().setTraceSink(nullptr);
    machine.screen().powerOn(machine.startupMode());
    machine.text().setTextColour(7, 0);
    machine.keyboard().forgetTypedAhead();
    machine.meter().setTraceSink(trace);
}

// In a loop, ESC on the failure page ends the run: the page itself leaves only by the space bar,
// which would start the show, and so the page, again. The host's wait is taken over for that.
void endLoopByEscOnFailurePage(DisplayMachine& machine, ShowHost& host) {
    machine.keyboard().setWaitHandler([&machine, &host] {
        if (machine.scene().name == "failure-page" && machine.keyboard().lastPressed() == "\x1b") {
            throw RunStopped{"", kExitOk};
        }
        host.waitForKeystroke(machine);
    });
}

// The run step: the show from its start to its end, or to the host's stop; with --pattern the
// host (and the trace) take over when that row begins; with --loop the show starts again when
// it ends by itself, at the time of day it ended, as on a fresh machine, until ESC, a closed
// window or a signal (the key script's keys are the first show's: PlannedKeys). A pattern key
// (PatternRequested) starts the show again on a fresh machine and seeks to its row the same way;
// the trace and a recording go on from where the host takes over again.
RunResult play(const Options& options, RunSteps& steps, DisplayMachine& machine, ShowHost& host, TraceSink* trace) {
    RunResult result;
    std::string reason;
    std::optional<PatternSeek> seek;
    std::optional<int> seekRow = options.pattern;
    bool restarted = false;
    std::int64_t leftAtNs = 0;  // the emulated time a pattern key left the show at
    try {
        for (;;) {
            try {
                if (seekRow) {
                    if (restarted) freshStart(machine);
                    machine.meter().setTraceSink(nullptr);
                    seek.emplace(
                        *seekRow, autoPlayFor(options),
                        [&](DisplayMachine& m) {
                            steps.patternReached(m);
                            m.meter().setTraceSink(trace);
                            // A recording goes on from its last frame, the unseen run left out.
                            host.setFrameOrigin(restarted ? host.frameOrigin() + (m.time().now() - leftAtNs)
                                                          : m.time().now());
                            host.start(m);
                            if (options.loop) endLoopByEscOnFailurePage(m, host);
                            host.onSceneChange(m);
                        },
                        [&](const DisplayMachine& m) { steps.seekingPattern(m); });
                    seek->start(machine);
                } else {
                    host.start(machine);
                    if (options.loop) endLoopByEscOnFailurePage(machine, host);
                }
                for (bool first = true;; first = false) {
                    if (!first) freshStart(machine);
                    ShowDriver driver(machine, kPatternTable);
                    result.status = driver.runShow();
                    if (!options.loop || result.status != kExitOk || machine.keyboard().lastPressed() == "\x1b") break;
                }
                break;
            } catch (const PatternRequested& request) {
                seekRow = request.row;
                restarted = true;
                leftAtNs = machine.time().now();
            }
        }
    } catch (const RunStopped& stop) {
        result.status = stop.status;
        reason = stop.reason;
    } catch (const ServiceFailure& f) {
        result.status = kExitFailure;
        reason = std::string("failure: ") + f.what();
    } catch (const std::exception& e) {
        result.status = kExitFailure;
        reason = e.what();
    }
    host.runEnded(machine);
    machine.attachHost(nullptr);
    if (!reason.empty()) result.messages.push_back(reason);
    return result;
}

}  // namespace

double RunSteps::startTimeOfDay() { return localTimeOfDay(); }

std::string checkTraceOutput(const Options& options) {
    return options.tracePath ? TraceFile::check(*options.tracePath) : std::string();
}

std::string openTraceOutput(const Options& options, DisplayMachine& machine, RunOutputs& outputs) {
    if (!options.tracePath) return {};
    if (auto e = outputs.trace.open(*options.tracePath, options.traceLimitBytes); !e.empty()) return e;
    machine.meter().setTraceSink(&outputs.trace);
    return {};
}

AutoPlaySettings autoPlayFor(const Options& options) {
    AutoPlaySettings settings;
    const bool implicit = options.headless && !options.keys;
    settings.on = options.autoPlay || implicit;
    const OptionRow& hold = optionRow("--auto-hold");
    settings.holdSeconds = options.autoHold.value_or(implicit && !options.autoPlay ? *hold.headlessDefault : *hold.byDefault);
    settings.endlessSeconds = options.autoEndless.value_or(*optionRow("--auto-endless").byDefault);
    return settings;
}

PlannedKeys plannedKeysFor(const Options& options) {
    return PlannedKeys(options.keys.value_or(std::vector<ScriptKey>{}), autoPlayFor(options));
}

namespace {

// "the trace t.txt (2.1 MB)" for each of the run's files that is there at the end (a FIFO or a
// device is not a file the run leaves).
std::vector<std::string> writtenFiles(const Options& options, const RunOutputs& outputs) {
    std::vector<std::string> written;
    const auto file = [&](const char* what, const std::optional<std::string>& path) {
        if (!path) return;
        const OutputTarget target = resolveOutput(*path);
        if (target.kind != OutputTarget::Kind::regular) return;
        struct stat st{};
        if (::stat(target.path.c_str(), &st) != 0) return;
        char size[32];
        const double bytes = static_cast<double>(st.st_size);
        if (bytes < 1e3) std::snprintf(size, sizeof size, "%.0f bytes", bytes);
        else if (bytes < 1e6) std::snprintf(size, sizeof size, "%.1f kB", bytes / 1e3);
        else std::snprintf(size, sizeof size, "%.1f MB", bytes / 1e6);
        written.push_back(std::string(what) + " " + *path + " (" + size + ")");
    };
    file("the trace", options.tracePath);
    if (outputs.snapshots) {
        if (std::string s = outputs.snapshots->written(); !s.empty()) written.push_back(std::move(s));
    }
    file("the recording", options.recordPath);
    return written;
}

}  // namespace

RunResult runSequence(const Options& options, RunSteps& steps) {
#ifndef __EMSCRIPTEN__
    installInterruptHandlers();
#endif
    DisplayMachine machine;
    // The page's or the local clock is read only when the options give no start time.
    setUpMachine(options, machine, options.startTime ? *options.startTime : steps.startTimeOfDay());

    // Everything is checked before anything is opened.
    if (auto e = steps.checkOutputs(); !e.empty()) return {kExitUsage, {e}, {}};
    RunOutputs outputs;
    if (auto e = steps.openOutputs(machine, outputs); !e.empty()) {
        machine.meter().setTraceSink(nullptr);
        // A signal that came while an output was opening (a FIFO waiting for its reader) is a stop.
        if (const int signal = pendingInterrupt()) return {exitStatusForSignal(signal), {"interrupted: " + e}, {}};
        return {kExitUsage, {e}, {}};
    }

    std::string whyNot;
    std::unique_ptr<ShowHost> host = steps.openHost(machine, whyNot);
    if (!host) {
        machine.meter().setTraceSink(nullptr);
        return {kExitFailure, {whyNot}, {}};
    }
    host->setSnapshots(outputs.snapshots.get());
    host->setFrameSink(outputs.recorder.get());
    host->setTrace(outputs.trace.isOpen() ? &outputs.trace : nullptr);

    RunResult result = play(options, steps, machine, *host, machine.meter().traceSink());

    // A run that ended well or was interrupted completes its recording; any other leaves no file.
    // The recorder may take the last picture from the machine, so the machine is still here.
    std::string recordError;
    if (outputs.recorder && (result.status == kExitOk || pendingInterrupt() != 0)) {
        recordError = outputs.recorder->finish();
    }
    outputs.recorder.reset();
    host.reset();  // gives back the terminal or the window before anything more is said
    machine.meter().setTraceSink(nullptr);
    outputs.trace.finish();
    // An output that failed makes a run that would have ended well a failure; a stop by a signal
    // keeps its status. The host names a trace's failure when it stops the run for it; one that
    // came later is named here.
    auto failed = [&](const std::string& message) {
        result.messages.push_back(message);
        if (result.status == kExitOk) result.status = kExitFailure;
    };
    if (!recordError.empty()) failed(recordError);
    result.written = writtenFiles(options, outputs);
    if (const std::string& fault = outputs.trace.fault(); !fault.empty()) {
        bool named = false;
        for (const std::string& m : result.messages) named = named || m.rfind(fault, 0) == 0;
        if (!named) failed(fault);
        else if (result.status == kExitOk) result.status = kExitFailure;
    }
    return result;
}

}  // namespace aw
