#pragma once
// What every kind of run sets up from the options before the show starts: the display's
// modes, the time of day at start, the trace file and the snapshot folder.
#include <memory>
#include <string>

#include "display/DisplayMachine.h"
#include "host/CommandLine.h"
#include "host/common/SnapshotWriter.h"
#include "host/common/TraceFile.h"

namespace aw {

struct RunOutputs {
    TraceFile trace;
    std::unique_ptr<SnapshotWriter> snapshots;
};

// Seconds since local midnight now.
double localTimeOfDay();

// Applies the options to the machine and opens the outputs. Returns an error message (a trace
// file or snapshot folder that cannot be written) or an empty string.
std::string prepareRun(const Options& options, DisplayMachine& machine, RunOutputs& outputs);

}  // namespace aw
