#include "host/program/FileOutputs.h"

#include "host/common/SnapshotWriter.h"
#include "host/record/Recorder.h"

namespace aw {

std::string openFileOutputs(const Options& options, DisplayMachine& machine, RunOutputs& outputs, bool progressLine) {
    if (options.tracePath) {
        if (auto e = outputs.trace.open(*options.tracePath); !e.empty()) return e;
        machine.meter().setTraceSink(&outputs.trace);
    }
    if (options.snapshotDir) {
        auto snapshots = std::make_unique<SnapshotWriter>(*options.snapshotDir, options.snapshotScale.value_or(0));
        if (auto e = snapshots->prepare(); !e.empty()) return e;
        outputs.snapshots = std::move(snapshots);
    }
    if (options.recordPath) {
        std::string e;
        outputs.recorder = openRecorder(*options.recordPath, options.recordScale, e, progressLine);
        if (!outputs.recorder) return e;
    }
    return {};
}

}  // namespace aw
