/*
 * Plays the show with a host that presses the keys itself, times each scene in emulated time, and
 * prints the times as a table. Two objects fill the same vector of scenes: the host opens and
 * closes its last entry, and a trace sink placed in front of the trace file adds palette steps to
 * that entry while it is open. An entry is open while its endNs is negative. Once the run is over,
 * the vector is formatted and printed, followed by the run's messages.
 */
#include "host/headless/DrawingReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include <memory>
#include <optional>

#include "display/DisplayMachine.h"
#include "host/options/PrintableText.h"
#include "host/outputs/StandardOutput.h"
#include "host/outputs/TraceFile.h"
#include "host/run/RunSequence.h"
#include "host/run/ShowHost.h"

namespace aw {

namespace {

constexpr std::int64_t kKeyAfterNs = static_cast<std::int64_t>(kReportKeyAfterSeconds * 1e9);
// A scene that ignores its keys gets them after about 120, 240, 360, 480 and 600 s; when a sixth
// falls due, at about 720 s, the run is stopped with status 1.
constexpr int kMaxKeysPerScene = 5;
constexpr std::int64_t kLookNs = kNsPerSecond / 20;

// Notes the emulated time of each palette step, and passes every event on to the trace file
// when there is one.
class PaletteStepCounter : public TraceSink {
public:
    PaletteStepCounter(DisplayMachine& machine, TraceSink* next) : machine_(machine), next_(next) {}
    void attach(std::vector<SceneTiming>* scenes) { scenes_ = scenes; }
    void record(const TraceEvent& event) override {
        // Steps count towards a scene until it closes, so palette changes made after it starts
        // waiting for a key stay out of its rate. Before attach, events just pass through.
        if (scenes_ && !scenes_->empty() && scenes_->back().endNs < 0) {
            SceneTiming& scene = scenes_->back();
            if (event.isCall(Op::applyPaletteWindow)) scene.windowSteps.push_back(machine_.time().now());
            else if (event.isCall(Op::setPaletteEntry)) scene.entrySteps.push_back(machine_.time().now());
        }
        if (next_) next_->record(event);
    }

private:
    DisplayMachine& machine_;
    TraceSink* next_;
    std::vector<SceneTiming>* scenes_ = nullptr;
};

// Keeps one scene open at a time. Whatever ends the drawing first closes it, and later closes of
// the same scene do nothing: one that waited for a key still says so when the next scene begins.
class ReportHost : public ShowHost {
public:
    explicit ReportHost(std::vector<SceneTiming>& scenes) : scenes_(scenes) {}

    // The first scene opens when the show names it.
    void start(DisplayMachine& machine) override { machine.attachHost(this); }
    void runEnded(DisplayMachine& machine) override { close(machine, SceneTiming::End::endsShow); }

    void onSceneChange(DisplayMachine& machine) override {
        close(machine, SceneTiming::End::runsIntoNext);
        open(machine, machine.scene().row, machine.scene().name);
    }

    void onShowMoment(DisplayMachine& machine, ShowMoment moment) override {
        ShowHost::onShowMoment(machine, moment);
        if (moment == ShowMoment::waitingForKey) close(machine, SceneTiming::End::waitsForKey);
        else if (moment == ShowMoment::showEnding) close(machine, SceneTiming::End::endsShow);
    }

    void waitForKeystroke(DisplayMachine& machine) override {
        // Closing comes before the key, so the entry ends at the moment the wait began; the key
        // then lets the show go on.
        close(machine, SceneTiming::End::waitsForKey);
        machine.keyboard().press(" ");
    }

    // The scene has drawn for a long while without waiting: a key stops it. Between keys the host
    // looks at the clock often, as every host does, for a signal or a full trace.
    void onDeadline(DisplayMachine& machine) override {
        stopIfDue(machine);
        if (current_ && scenes_.back().endNs < 0 && machine.time().now() >= keyDueNs_) {
            if (++keysPressed_ > kMaxKeysPerScene) {
                throw RunStopped{"pattern " + scenes_.back().name + " does not stop for keys", 1};
            }
            // Marked before the press, so that the close that follows keeps untilKey. keyNs holds
            // the first press; later presses leave it alone, and the stopping time is counted from
            // there.
            scenes_.back().end = SceneTiming::End::untilKey;
            if (scenes_.back().keyNs < 0) scenes_.back().keyNs = machine.time().now();
            machine.keyboard().press(" ");
            keyDueNs_ = machine.time().now() + kKeyAfterNs;
        }
        schedule(machine);
    }

private:
    void open(DisplayMachine& machine, int row, const std::string& name) {
        SceneTiming scene;
        scene.row = row;
        scene.name = name;
        scene.startNs = machine.time().now();
        // Adding an entry may move the others in memory, so the class reaches the open scene
        // through back() each time and stores no pointer to it.
        scenes_.push_back(std::move(scene));
        current_ = true;
        keysPressed_ = 0;
        keyDueNs_ = machine.time().now() + kKeyAfterNs;
        schedule(machine);
    }

    void schedule(DisplayMachine& machine) {
        // The nearer of the next look and the next key, so a key due in 20 ms is not held up until
        // the 50 ms look.
        machine.time().setDeadline(std::min(machine.time().now() + kLookNs, keyDueNs_));
    }

    void close(DisplayMachine& machine, SceneTiming::End end) {
        if (!current_ || scenes_.back().endNs >= 0) return;
        SceneTiming& scene = scenes_.back();
        // A scene stopped by the report's own key keeps that as its way of ending.
        if (scene.end != SceneTiming::End::untilKey) scene.end = end;
        scene.endNs = machine.time().now();
        // With no key due, schedule falls back to a look every 50 ms, and onDeadline presses
        // nothing until another scene opens.
        keyDueNs_ = std::numeric_limits<std::int64_t>::max();
        schedule(machine);
    }

    std::vector<SceneTiming>& scenes_;
    bool current_ = false;
    int keysPressed_ = 0;
    std::int64_t keyDueNs_ = std::numeric_limits<std::int64_t>::max();
};

std::string formatSeconds(double s) {
    char buf[32];
    // The seconds are padded to two digits before the point: 63.5 gives "1 min 03.5 s".
    if (s >= 60) std::snprintf(buf, sizeof buf, "%d min %04.1f s", static_cast<int>(s / 60), std::fmod(s, 60.0));
    else std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

// Steps per second and the spread of the intervals between steps.
std::string stepRate(const std::vector<std::int64_t>& times, const char* what) {
    // A spread needs at least two intervals, so three times. Steps at 0, 100 and 300 ms make two
    // intervals in 0.3 s: 6.7 a second, 100.0-200.0 ms apart.
    if (times.size() < 3) return {};
    std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        lo = std::min(lo, times[i] - times[i - 1]);
        hi = std::max(hi, times[i] - times[i - 1]);
    }
    const double rate = static_cast<double>(times.size() - 1) * 1e9 / static_cast<double>(times.back() - times.front());
    char buf[128];
    std::snprintf(buf, sizeof buf, "; %.1f %s a second (%.1f-%.1f ms apart)", rate, what, lo / 1e6, hi / 1e6);
    return buf;
}

}  // namespace

RunResult measureShow(const Options& options, std::vector<SceneTiming>& scenes) {
    // The report's run: its trace, when asked for, is the only output; the counter sees every
    // event on its way there.
    class ReportSteps : public RunSteps {
    public:
        ReportSteps(const Options& options, std::vector<SceneTiming>& scenes) : options_(options), scenes_(scenes) {}
        std::string checkOutputs() override { return checkTraceOutput(options_); }
        std::string openOutputs(DisplayMachine& machine, RunOutputs& outputs) override {
            return openTraceOutput(options_, machine, outputs);
        }
        std::unique_ptr<ShowHost> openHost(DisplayMachine& machine, std::string&) override {
            // The sink already in place is read before the counter replaces it; in the other order
            // the counter would pass each event to itself. The counter is a member of steps, which
            // outlives the run, because the meter is given its address.
            counter_.emplace(machine, machine.meter().traceSink());
            counter_->attach(&scenes_);
            machine.meter().setTraceSink(&*counter_);
            return std::make_unique<ReportHost>(scenes_);
        }

    private:
        const Options& options_;
        std::vector<SceneTiming>& scenes_;
        std::optional<PaletteStepCounter> counter_;
    } steps(options, scenes);
    return runSequence(options, steps);
}

std::string formatDrawingReport(const std::vector<SceneTiming>& scenes) {
    std::string out = " #  pattern                 drawing        ends\n";
    double total = 0;
    int bySelf = 0;
    const SceneTiming* shortest = nullptr;
    const SceneTiming* longest = nullptr;
    for (const SceneTiming& s : scenes) {
        const char* ends = "";
        switch (s.end) {
            case SceneTiming::End::waitsForKey: ends = "waits for a key"; break;
            case SceneTiming::End::runsIntoNext: ends = "runs into the next"; break;
            case SceneTiming::End::endsShow: ends = "ends the show"; break;
            case SceneTiming::End::untilKey: ends = "runs until a key"; break;
        }
        char row[16];
        if (s.row == 0) std::snprintf(row, sizeof row, " -");
        else std::snprintf(row, sizeof row, "%2d", s.row);
        // The time in parentheses includes the wait for the report's key: a scene that gets its
        // key at 120 s and ends at 121.5 s shows "(2 min 01.5 s)" and then "; stops 1.5 s after
        // it".
        std::string time = s.end == SceneTiming::End::untilKey ? "(" + formatSeconds(s.seconds()) + ")" : formatSeconds(s.seconds());
        char line[256];
        std::snprintf(line, sizeof line, "%s  %-22s %14s  %s", row, s.name.c_str(), time.c_str(), ends);
        out += line;
        if (s.keyNs >= 0) {
            char stop[64];
            std::snprintf(stop, sizeof stop, "; stops %.1f s after it", static_cast<double>(s.endNs - s.keyNs) / 1e9);
            out += stop;
        }
        out += stepRate(s.windowSteps, "palette windows");
        out += stepRate(s.entrySteps, "palette entries");
        out += '\n';
        // Row 0 is no numbered pattern, and a scene stopped by the report's key has no length of
        // its own, so both stay out of the count, the total and the extremes. On a tie the earlier
        // scene is kept.
        if (s.row > 0 && s.end != SceneTiming::End::untilKey) {
            ++bySelf;
            total += s.seconds();
            if (!shortest || s.seconds() < shortest->seconds()) shortest = &s;
            if (!longest || s.seconds() > longest->seconds()) longest = &s;
        }
    }
    // The first counted scene sets both shortest and longest, so this test also keeps null
    // pointers from being read below.
    if (bySelf > 0) {
        out += "\n" + std::to_string(bySelf) + " patterns end by themselves: " + formatSeconds(total) + " together, from " +
               formatSeconds(shortest->seconds()) + " (" + shortest->name + ") to " + formatSeconds(longest->seconds()) +
               " (" + longest->name + ")\n";
    }
    out += "Times in parentheses: the report pressed a key after " + formatSeconds(kReportKeyAfterSeconds) + ".\n";
    return out;
}

int runDrawingReport(const Options& options) {
    std::vector<SceneTiming> scenes;
    const RunResult result = measureShow(options, scenes);
    // A run that played (to its end, or to a stop) has its table; the messages follow it.
    if (!scenes.empty()) printOut(formatDrawingReport(scenes));
    // Messages go to standard error, which keeps them apart from the table when standard output is
    // redirected.
    for (const std::string& message : result.messages) std::cerr << "arcweavers: " << printable(message) << "\n";
    return result.status;
}

}  // namespace aw
