/*
 * Checks and then opens the trace, the snapshot folder and the recording that the options name.
 * The check pass lets each output raise its own objection first and compares their places last;
 * the open pass goes in the same order, trace, snapshots, recorder, and fills the caller's
 * RunOutputs. Both stop at the first non-empty message. What was stored in RunOutputs before a
 * failure stays there.
 */
#include "host/program/FileOutputs.h"

#include <optional>

#include "host/outputs/OutputPath.h"
#include "host/outputs/SnapshotWriter.h"
#include "host/record/Recorder.h"

namespace aw {

namespace {

std::string outputsApart(const Options& options) {
    std::optional<OutputTarget> trace, record;
    if (options.tracePath) trace = resolveOutput(*options.tracePath);
    if (options.recordPath) record = resolveOutput(*options.recordPath);
    if (trace && record && trace->sameFileAs(*record)) {
        return "--trace " + trace->given + " and --record " + record->given + " name the same file";
    }
    if (options.snapshotDir) {
        const std::string folder = canonicalFolder(*options.snapshotDir);
        // The pairs hold pointers to the optionals, so !*file below asks whether that option was
        // given at all.
        for (const auto& [option, file] : {std::pair{"--trace", &trace}, std::pair{"--record", &record}}) {
            if (!*file || (*file)->kind == OutputTarget::Kind::special) continue;
            // Two cases: the option names the folder itself, or a file whose own folder it is, as
            // --record snaps/a with --snapshot snaps.
            if ((*file)->path == folder || (*file)->folder == folder) {
                return std::string(option) + " " + (*file)->given + " is in the snapshot folder " +
                       *options.snapshotDir + ", whose names are the pictures'; give it a place of its own";
            }
        }
    }
    return {};
}

}  // namespace

std::string checkFileOutputs(const Options& options) {
    if (auto e = checkTraceOutput(options); !e.empty()) return e;
    if (options.snapshotDir) {
        if (auto e = SnapshotWriter::check(*options.snapshotDir); !e.empty()) return e;
    }
    if (options.recordPath) {
        if (auto e = checkRecording(*options.recordPath, options.recordScale); !e.empty()) return e;
    }
    return outputsApart(options);
}

std::string openFileOutputs(const Options& options, DisplayMachine& machine, RunOutputs& outputs, bool progressLine) {
    if (auto e = openTraceOutput(options, machine, outputs); !e.empty()) return e;
    if (options.snapshotDir) {
        auto snapshots = std::make_unique<SnapshotWriter>(*options.snapshotDir, options.snapshotScale.value_or(0));
        if (auto e = snapshots->prepare(); !e.empty()) return e;
        // Handed over only once prepare() has succeeded, so a writer that failed to prepare is
        // destroyed here and never reaches the run.
        outputs.snapshots = std::move(snapshots);
    }
    if (options.recordPath) {
        std::string e;
        outputs.recorder = openRecorder(*options.recordPath, options.recordScale, e,
                                        {progressLine, options.flashGuard.value_or(false), !options.headless});
        if (!outputs.recorder) return e;
    }
    return {};
}

}  // namespace aw
