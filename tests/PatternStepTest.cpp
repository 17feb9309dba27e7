// The pattern keys (Alt+Right, Alt+Left, Alt+Home): the row each asks for, and the run sequence
// starting the show again at that row when a host asks, with the unseen run kept out of the
// trace and out of a recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/run/PatternStep.h"
#include "host/run/RunSequence.h"
#include "patterns/PatternTable.h"

namespace aw {
namespace {

TEST(PatternStep, EachKeyAsksForItsRow) {
    using C = HostControl;
    struct Case {
        HostControl control;
        Scene scene;
        std::optional<int> row;
    };
    const Case cases[] = {
        {C::nextPattern, {0, "title"}, 1},         {C::nextPattern, {0, "introduction"}, 1},
        {C::nextPattern, {6, "x"}, 7},             {C::nextPattern, {kPatternCount, "x"}, kPatternCount},
        {C::previousPattern, {6, "x"}, 5},         {C::previousPattern, {1, "x"}, 1},
        {C::previousPattern, {0, "title"}, 1},     {C::firstPattern, {17, "x"}, 1},
        {C::firstPattern, {0, "introduction"}, 1}, {C::pause, {6, "x"}, std::nullopt},
        {C::hostKeys, {6, "x"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowForPatternKey(c.control, c.scene), c.row)
            << static_cast<int>(c.control) << " at " << c.scene.row << " " << c.scene.name;
    }
}

// The scenes the trace's calls were made in, each run of them once; and the recorder's frames.
struct Watch : TraceSink, FrameSink {
    DisplayMachine* machine = nullptr;
    std::vector<int> tracedRows;
    std::vector<std::string> tracedNames;
    std::int64_t frames = 0, lastFrameNs = 0;
    bool framesInOrder = true;

    void record(const TraceEvent&) override {
        const Scene& scene = machine->scene();
        if (scene.name == "start") return;  // the machine's start-up, before the show's title
        if (tracedNames.empty() || tracedRows.back() != scene.row || tracedNames.back() != scene.name) {
            tracedRows.push_back(scene.row);
            tracedNames.push_back(scene.name);
        }
    }
    void frame(const DisplayMachine& m, std::int64_t index) override {
        framesInOrder = framesInOrder && index == frames;
        ++frames;
        lastFrameNs = m.time().now();
    }
    std::string finish() override { return {}; }
};
struct FramesTo : FrameSink {
    explicit FramesTo(Watch& w) : watch(w) {}
    void frame(const DisplayMachine& m, std::int64_t i) override { watch.frame(m, i); }
    std::string finish() override { return {}; }
    Watch& watch;
};

// What the host did, kept past the run (which ends its host).
struct Stepped {
    std::vector<int> rows;  // the rows it played, in order
    std::int64_t leftAtNs = -1;
};

// A headless host that presses one pattern key 1 s into row `atRow`, and notes the rows it plays.
class SteppingHost : public HeadlessHost {
public:
    SteppingHost(const Options& options, HostControl control, int atRow, Stepped& stepped)
        : HeadlessHost(plannedKeysFor(options), std::nullopt), control_(control), atRow_(atRow), stepped_(stepped) {}

    void onDeadline(DisplayMachine& machine) override {
        if (!pressed_ && machine.scene().row == atRow_ && machine.time().now() - sceneStartNs_ >= kNsPerSecond) {
            pressed_ = true;
            stepped_.leftAtNs = machine.time().now();
            requestPatternFor(control_, machine.scene());
        }
        HeadlessHost::onDeadline(machine);
    }
    void onSceneChange(DisplayMachine& machine) override {
        sceneStartNs_ = machine.time().now();
        stepped_.rows.push_back(machine.scene().row);
        HeadlessHost::onSceneChange(machine);
    }

private:
    HostControl control_;
    int atRow_;
    Stepped& stepped_;
    bool pressed_ = false;
    std::int64_t sceneStartNs_ = 0;
};

class SteppingRun : public RunSteps {
public:
    SteppingRun(Watch& watch, const Options& options, HostControl control, int atRow)
        : watch_(watch), options_(options), control_(control), atRow_(atRow) {}
    std::string openOutputs(DisplayMachine& machine, RunOutputs& outputs) override {
        watch_.machine = &machine;
        machine.meter().setTraceSink(&watch_);
        outputs.recorder = std::make_unique<FramesTo>(watch_);
        return {};
    }
    std::unique_ptr<ShowHost> openHost(DisplayMachine&, std::string&) override {
        return std::make_unique<SteppingHost>(options_, control_, atRow_, stepped);
    }
    void patternReached(const DisplayMachine& machine) override {
        ++arrivals;
        arrivedAtNs = machine.time().now();
    }

    Stepped stepped;
    int arrivals = 0;
    std::int64_t arrivedAtNs = -1;

private:
    Watch& watch_;
    const Options& options_;
    HostControl control_;
    int atRow_;
};

std::vector<int> rowsFrom(int first, int last) {
    std::vector<int> rows;
    for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
}
std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PatternStep, TheRunStartsAgainAtTheRowAskedForAndGoesOnFromThere) {
    using C = HostControl;
    const std::vector<int> opening = {0, 0};  // the title and the introduction
    struct Case {
        HostControl control;
        int atRow;
        std::vector<int> rows;  // the rows the host plays, the opening's included
    };
    const Case cases[] = {
        {C::nextPattern, 3, joined(joined(opening, rowsFrom(1, 3)), rowsFrom(4, kPatternCount))},
        {C::previousPattern, 3, joined(joined(opening, rowsFrom(1, 3)), rowsFrom(2, kPatternCount))},
        {C::previousPattern, 1, joined(joined(opening, {1}), rowsFrom(1, kPatternCount))},
        {C::firstPattern, 5, joined(joined(opening, rowsFrom(1, 5)), rowsFrom(1, kPatternCount))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.control)) + " at row " + std::to_string(c.atRow));
        Options options;
        options.headless = true;
        options.startTime = 3600;
        Watch watch;
        SteppingRun steps(watch, options, c.control, c.atRow);
        const RunResult result = runSequence(options, steps);
        EXPECT_EQ(result.status, kExitOk);
        EXPECT_EQ(steps.stepped.rows, c.rows);
        EXPECT_EQ(steps.arrivals, 1);
        // The trace has the rows the host played (a row played twice running reads as one) and
        // nothing of the unseen run (no second title).
        std::vector<int> traced = c.rows;
        traced.erase(std::unique(traced.begin() + 2, traced.end()), traced.end());
        EXPECT_EQ(watch.tracedRows, traced);
        EXPECT_EQ(std::count(watch.tracedNames.begin(), watch.tracedNames.end(), "title"), 1);
        // The recording goes on frame by frame: the unseen run's time is left out of it.
        EXPECT_TRUE(watch.framesInOrder);
        const std::int64_t unseenNs = steps.arrivedAtNs - steps.stepped.leftAtNs;
        ASSERT_GT(unseenNs, 0);
        const std::int64_t expected = (watch.lastFrameNs - unseenNs) * 60 / kNsPerSecond;
        EXPECT_NEAR(static_cast<double>(watch.frames), static_cast<double>(expected), 2.0);
    }
}

}  // namespace
}  // namespace aw
