#pragma once
// Every kind of run (headless, window, terminal, web page, the gallery) goes through the same
// steps in the same order: the options set up the machine; every output is checked, and only then
// are they opened, so a run refused for one output leaves the files of the others as they were;
// a host opens and plays the show; the outputs are finished (a recording completed when the run
// ended well or was interrupted, and discarded otherwise; the trace given its name); the exit
// status and the messages for the user come out. What differs between kinds is given by their
// RunSteps.
#include <memory>
#include <string>
#include <vector>

#include "host/options/Options.h"
#include "host/outputs/FrameSink.h"
#include "host/outputs/TraceFile.h"
#include "host/run/ExitStatus.h"
#include "host/run/PlannedKeys.h"
#include "host/run/ShowHost.h"

namespace aw {

struct RunOutputs {
    TraceFile trace;
    std::unique_ptr<SnapshotSink> snapshots;
    std::unique_ptr<FrameSink> recorder;
};

struct RunResult {
    int status = kExitOk;
    std::vector<std::string> messages;  // for the user, in order (stderr, or the page)
    std::vector<std::string> written;   // the files the run left, each as "the trace t.txt (2.1 MB)"
};

class RunSteps {
public:
    virtual ~RunSteps() = default;
    // The time of day the show starts at when the options give none.
    virtual double startTimeOfDay();
    // Checks every output the run will open, opening none; returns why one cannot be written (a
    // usage error), or "".
    virtual std::string checkOutputs() { return {}; }
    // Opens the run's outputs (and attaches the trace to the machine's meter); returns why one
    // cannot be written (a usage error), or "". What was opened before a failure is discarded.
    virtual std::string openOutputs(DisplayMachine&, RunOutputs&) { return {}; }
    // Opens the host that plays the show; nullptr, with the reason, when there is none.
    virtual std::unique_ptr<ShowHost> openHost(DisplayMachine& machine, std::string& whyNot) = 0;
    // Starting at --pattern's row, the show runs there unseen: seekingPattern is called at each
    // look at the clock on the way, patternReached once as the host takes the show over.
    virtual void seekingPattern(const DisplayMachine&) {}
    virtual void patternReached(const DisplayMachine&) {}
};

RunResult runSequence(const Options& options, RunSteps& steps);

// The output every kind of run can have, the trace that --trace names: checked (a usage error, or
// ""), and opened and attached to the machine's meter (why not, or "").
std::string checkTraceOutput(const Options& options);
std::string openTraceOutput(const Options& options, DisplayMachine& machine, RunOutputs& outputs);

// The keys a run presses by itself: --auto, or a headless run with no --keys (which holds each
// finished picture 2 s), with the script's keys first (parsed with the options, which refuse a bad
// script as a usage error).
AutoPlaySettings autoPlayFor(const Options& options);
PlannedKeys plannedKeysFor(const Options& options);

}  // namespace aw
