// Starting the show at a row: the way there is a key script that a plain headless run replays to
// the same trace and the same pictures, the host it wraps gets the show (and the outputs) as the
// row begins, and a show that leaves its usual way is handed over where it leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/FrameRgb.h"
#include "display/TraceText.h"
#include "host/common/RunSequence.h"
#include "host/common/StartAtRow.h"
#include "host/headless/HeadlessHost.h"

namespace aw {
namespace {

// What a run leaves: its trace (as a hash, a count and the last line), the pictures of its
// snapshots, the recorder's frames and how it ended.
struct RunRecord : TraceTextSink, SnapshotSink, FrameSink {
    std::uint64_t traceHash = 1469598103934665603ull;
    std::int64_t traceLines = 0;
    std::string lastLine;
    std::vector<std::vector<std::uint32_t>> snapshots;
    std::vector<int> snapshotRows;
    std::vector<std::int64_t> frameIndices;
    std::int64_t firstFrameNs = -1;
    RunResult result;

    void writeLine(std::string_view line) override {
        for (char c : line) traceHash = (traceHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        traceHash = (traceHash ^ '\n') * 1099511628211ull;
        ++traceLines;
        lastLine = line;
    }
    void snapshot(const DisplayMachine& machine) override {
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

// A pass-through so the record outlives the run's outputs, which the run sequence owns.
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

class RecordedRun : public RunSteps {
public:
    using MakeHost = std::function<std::unique_ptr<ShowHost>()>;
    RecordedRun(RunRecord& record, MakeHost make) : record_(record), make_(std::move(make)) {}

    std::string openOutputs(DisplayMachine& machine, RunOutputs& outputs) override {
        machine.meter().setTraceSink(&record_);
        outputs.snapshots = std::make_unique<SnapshotsTo>(record_);
        outputs.recorder = std::make_unique<FramesTo>(record_);
        return {};
    }
    std::unique_ptr<ShowHost> openHost(DisplayMachine&, std::string&) override { return make_(); }

private:
    RunRecord& record_;
    MakeHost make_;
};

Options showAt3600(std::vector<ScreenMode> without = {}) {
    Options options;
    options.headless = true;
    options.startTime = 3600;
    options.withoutModes = std::move(without);
    return options;
}

struct Arrival {
    int row = -1;
    std::int64_t atNs = -1;
    std::string keys;
    int calls = 0;
};

// A run that starts at `row` and then plays with no keys: it stops at the row's first wait.
RunRecord runFromRow(int row, Arrival& arrival, const Options& options = showAt3600()) {
    RunRecord record;
    RecordedRun steps(record, [&] {
        auto progress = [&](const StartAtRow& start, const DisplayMachine& machine) {
            if (!start.arrived()) return;
            ++arrival.calls;
            arrival.row = machine.scene().row;
            arrival.atNs = machine.time().now();
            arrival.keys = start.keysPressed();
        };
        return std::make_unique<StartAtRow>(row, std::make_unique<HeadlessHost>(std::vector<ScriptKey>{}, std::nullopt),
                                            progress);
    });
    record.result = runSequence(options, steps);
    return record;
}

RunRecord runScript(const std::string& keys) {
    RunRecord record;
    RecordedRun steps(record, [&] { return std::make_unique<HeadlessHost>(parseKeyScript(keys), std::nullopt); });
    record.result = runSequence(showAt3600(), steps);
    return record;
}

TEST(StartAtRow, ItsKeysReplayedHeadlessReachTheRowWithTheSameTraceAndPicture) {
    // Row 15 lies past two patterns that run until a key, row 20 past five.
    for (int row : {1, 5, 15, 20, 24}) {
        SCOPED_TRACE("row " + std::to_string(row));
        Arrival arrival;
        const RunRecord started = runFromRow(row, arrival);
        ASSERT_EQ(arrival.calls, 1);
        EXPECT_EQ(arrival.row, row);
        if (row >= 15) {
            EXPECT_NE(arrival.keys.find("space@5"), std::string::npos) << arrival.keys;
        }

        const RunRecord replayed = runScript(arrival.keys);
        EXPECT_EQ(started.traceLines, replayed.traceLines);
        EXPECT_EQ(started.traceHash, replayed.traceHash);
        EXPECT_EQ(started.lastLine, replayed.lastLine);
        EXPECT_EQ(started.result.status, kExitOk);
        EXPECT_EQ(started.result.messages, replayed.result.messages);

        // Only the row's own finished picture was kept, and it is the replay's last one.
        ASSERT_EQ(started.snapshots.size(), 1u);
        EXPECT_EQ(started.snapshotRows[0], row);
        ASSERT_FALSE(replayed.snapshots.empty());
        EXPECT_TRUE(started.snapshots[0] == replayed.snapshots.back());

        // The recorder's frames start at the row, numbered from 0.
        ASSERT_FALSE(started.frameIndices.empty());
        EXPECT_EQ(started.frameIndices.front(), 0);
        EXPECT_EQ(started.firstFrameNs, arrival.atNs);
        EXPECT_EQ(started.frameIndices.back() + 1, static_cast<std::int64_t>(started.frameIndices.size()));
    }
}

TEST(StartAtRow, AShowThatLeavesItsUsualWayIsHandedOverWhereItLeavesIt) {
    // A display without the title's mode shows the failure page instead of the title: the wrapped
    // host gets the page, which waits for its space bar.
    Arrival arrival;
    const RunRecord run = runFromRow(7, arrival, showAt3600({ScreenMode::cga320x200x4}));
    EXPECT_EQ(arrival.calls, 1);
    EXPECT_EQ(arrival.row, 0);
    EXPECT_EQ(arrival.keys, "");
    ASSERT_EQ(run.result.messages.size(), 1u);
    EXPECT_EQ(run.result.messages[0], "key script used up at the failure-page");
    EXPECT_EQ(run.snapshots.size(), 1u);
}

}  // namespace
}  // namespace aw
