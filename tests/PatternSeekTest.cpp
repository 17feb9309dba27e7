// Starting the show at a row (--pattern, the page's pattern menu): from the row on, the run is the
// whole show's run from there (trace and pictures), the host and its outputs get the show as the
// row begins, the steps hear of the way there, and a show that leaves its usual way is handed
// over where it leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/outputs/TraceText.h"
#include "host/picture/FrameColours.h"
#include "host/run/RunSequence.h"

namespace aw {
namespace {

// What a run leaves from the first trace line that starts with `from` on: its trace (as a hash,
// a count and the last line), its snapshots' pictures and rows, and the recorder's frames.
struct RunRecord : TraceTextSink, SnapshotSink, FrameSink {
    explicit RunRecord(std::string from = "") : from(std::move(from)) {}
    std::string from;
    bool hashing = false;
    std::uint64_t traceHash = 1469598103934665603ull;
    std::int64_t traceLines = 0;
    std::string lastLine;
    std::vector<std::vector<std::uint32_t>> snapshots;
    std::vector<int> snapshotRows;
    std::vector<std::int64_t> frameIndices;
    std::int64_t firstFrameNs = -1;
    RunResult result;

    void writeLine(std::string_view line) override {
        hashing = hashing || line.substr(0, from.size()) == from;
        if (!hashing) return;
        for (char c : line) traceHash = (traceHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        traceHash = (traceHash ^ '\n') * 1099511628211ull;
        ++traceLines;
        lastLine = line;
    }
    void snapshot(const DisplayMachine& machine) override {
        if (!hashing) return;
        const FrameView frame = machine.frame();
        std::vector<std::uint32_t> rgb(frame.pixelCount());
        renderRgb(frame, rgb.data());
        snapshots.push_back(std::move(rgb));
        snapshotRows.push_back(machine.scene().row);
    }
    void frame(const DisplayMachine& machine, std::int64_t index) override {
        if (frameIndices.empty()) firstFrameNs = machine.time().now();
        frameIndices.push_back(index);
    }
    std::string finish() override { return {}; }
};

// Pass-throughs so the record outlives the run's outputs, which the run sequence owns.
struct SnapshotsTo : SnapshotSink {
    explicit SnapshotsTo(RunRecord& r) : record(r) {}
    void snapshot(const DisplayMachine& m) override { record.snapshot(m); }
    RunRecord& record;
};
struct FramesTo : FrameSink {
    explicit FramesTo(RunRecord& r) : record(r) {}
    void frame(const DisplayMachine& m, std::int64_t i) override { record.frame(m, i); }
    std::string finish() override { return {}; }
    RunRecord& record;
};

// A headless run with the options' keys, into a record; it counts what it hears of the way.
class RecordedRun : public RunSteps {
public:
    RecordedRun(RunRecord& record, const Options& options) : record_(record), options_(options) {}

    std::string openOutputs(DisplayMachine& machine, RunOutputs& outputs) override {
        machine.meter().setTraceSink(&record_);
        outputs.snapshots = std::make_unique<SnapshotsTo>(record_);
        outputs.recorder = std::make_unique<FramesTo>(record_);
        return {};
    }
    std::unique_ptr<ShowHost> openHost(DisplayMachine&, std::string&) override {
        return std::make_unique<HeadlessHost>(plannedKeysFor(options_), options_.until);
    }
    void seekingPattern(const DisplayMachine&) override { ++looks; }
    void patternReached(const DisplayMachine& machine) override {
        ++arrivals;
        arrivalRow = machine.scene().row;
        arrivalNs = machine.time().now();
    }

    int looks = 0, arrivals = 0, arrivalRow = -1;
    std::int64_t arrivalNs = -1;

private:
    RunRecord& record_;
    const Options& options_;
};

Options showAt3600(std::optional<int> pattern, std::vector<ScreenMode> without = {}) {
    Options options;
    options.headless = true;
    options.startTime = 3600;
    options.pattern = pattern;
    options.withoutModes = std::move(without);
    return options;
}

TEST(PatternSeek, FromItsRowTheRunIsTheWholeShowsRunFromThere) {
    // Row 15 lies past two patterns that run until a key, row 20 past five.
    for (int row : {1, 5, 15, 20, 24}) {
        SCOPED_TRACE("row " + std::to_string(row));
        const Options startAtRow = showAt3600(row);
        RunRecord started;
        RecordedRun seek(started, startAtRow);
        started.result = runSequence(startAtRow, seek);
        EXPECT_EQ(seek.arrivals, 1);
        EXPECT_EQ(seek.arrivalRow, row);
        EXPECT_GT(seek.looks, 0);

        const Options wholeShow = showAt3600(std::nullopt);
        RunRecord whole("pattern " + std::to_string(row) + " ");
        RecordedRun all(whole, wholeShow);
        whole.result = runSequence(wholeShow, all);

        // The trace starts at the row, and from there it is the whole show's.
        EXPECT_EQ(started.traceLines, whole.traceLines);
        EXPECT_EQ(started.traceHash, whole.traceHash);
        EXPECT_EQ(started.lastLine, whole.lastLine);
        EXPECT_EQ(started.result.status, kExitOk);
        EXPECT_EQ(started.snapshotRows.front(), row);
        EXPECT_EQ(started.snapshotRows, whole.snapshotRows);
        EXPECT_TRUE(started.snapshots == whole.snapshots);

        // The recorder's frames start at the row, numbered from 0.
        ASSERT_FALSE(started.frameIndices.empty());
        EXPECT_EQ(started.frameIndices.front(), 0);
        EXPECT_EQ(started.firstFrameNs, seek.arrivalNs);
        EXPECT_EQ(started.frameIndices.back() + 1, static_cast<std::int64_t>(started.frameIndices.size()));
    }
}

TEST(PatternSeek, AShowThatLeavesItsUsualWayIsHandedOverWhereItLeavesIt) {
    // A display without the title's mode shows the failure page instead of the title: the host
    // gets the page, which is pictured and waits for its space bar (autoplay's, here).
    const Options options = showAt3600(7, {ScreenMode::cga320x200x4});
    RunRecord run;
    RecordedRun steps(run, options);
    run.result = runSequence(options, steps);
    EXPECT_EQ(steps.arrivals, 1);
    EXPECT_EQ(steps.arrivalRow, 0);
    EXPECT_EQ(run.result.status, kExitOk);
    EXPECT_FALSE(run.snapshots.empty()) << "the failure page is pictured";
    EXPECT_GT(run.traceLines, 0);
}

}  // namespace
}  // namespace aw
