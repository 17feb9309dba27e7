/*
 * Plays the show headless and counts the flashes in each scene's picture. A sink set in the
 * recorder's place receives each frame, passes it through the guard and then the analyser, and
 * keeps the highest counts for the current scene. The finished vector of scenes is laid out as a
 * table, with the last frame of each worst second turned into the time at which that second
 * starts.
 */
#include "host/headless/FlashReport.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "display/DisplayMachine.h"
#include "host/flash/FlashGuard.h"
#include "host/headless/HeadlessHost.h"
#include "host/options/PrintableText.h"
#include "host/outputs/StandardOutput.h"

namespace aw {

namespace {

// Whole nanoseconds: at 60 frames a second the division gives 16,666,666 and drops the remainder.
constexpr std::int64_t kFrameNs = kNsPerSecond / kAnalysedFramesPerSecond;

// Takes the frames as a recorder does, shows each through the guard, and counts.
class FlashSink : public FrameSink {
public:
    FlashSink(bool guarded, std::vector<SceneFlashes>& scenes) : guard_(guarded), scenes_(scenes) {}
    int framesPerSecond() const override { return kAnalysedFramesPerSecond; }
    void frame(const DisplayMachine& machine, std::int64_t index) override {
        const Scene& scene = machine.scene();
        // Each frame goes through guard and analyser before the scene is looked at, since both
        // carry state from frame to frame. A second that spans two scenes is credited to the one
        // showing at its last frame.
        const FlashCounts counts = analyser_.add(guard_.show(machine.frame(), index * kFrameNs));
        // The moments before the show names its first scene are no scene of the table.
        if (scene.row == 0 && scene.name == Scene{}.name) return;
        // Several scenes can share row 0, so the name is compared too. A scene that returns after
        // another gets a new entry.
        if (scenes_.empty() || scenes_.back().row != scene.row || scenes_.back().name != scene.name) {
            scenes_.push_back({scene.row, scene.name, {}, -1, -1});
        }
        SceneFlashes& s = scenes_.back();
        // Strictly greater, so the earliest second with the highest count is the one reported.
        // General and red are kept apart, as their worst seconds may differ.
        if (counts.general > s.worst.general) {
            s.worst.general = counts.general;
            s.worstGeneralFrame = index;
        }
        if (counts.red > s.worst.red) {
            s.worst.red = counts.red;
            s.worstRedFrame = index;
        }
    }
    std::string finish() override { return {}; }

private:
    FlashGuard guard_;
    FlashAnalyser analyser_;
    std::vector<SceneFlashes>& scenes_;
};

class FlashSteps : public RunSteps {
public:
    FlashSteps(const Options& options, std::vector<SceneFlashes>& scenes)
        : options_(options), keys_(plannedKeysFor(options)), scenes_(scenes) {}
    std::string openOutputs(DisplayMachine&, RunOutputs& outputs) override {
        outputs.recorder = std::make_unique<FlashSink>(options_.flashGuard.value_or(false), scenes_);
        return {};
    }
    std::unique_ptr<ShowHost> openHost(DisplayMachine&, std::string&) override {
        // No end time is passed, so --until does not reach this host.
        return std::make_unique<HeadlessHost>(keys_, std::nullopt);
    }

private:
    const Options& options_;
    PlannedKeys keys_;
    std::vector<SceneFlashes>& scenes_;
};

// "123.4 s": the emulated time at which the second that ends with frame `last` starts.
std::string secondAt(std::int64_t last) {
    char buf[32];
    // The second holds 60 frames, the last included: last = 7403 gives first = 7344, or "122.4 s".
    // Near the start of the run, where fewer frames have passed, it counts from 0.
    const std::int64_t first = last >= kAnalysedFramesPerSecond - 1 ? last - (kAnalysedFramesPerSecond - 1) : 0;
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(first) / kAnalysedFramesPerSecond);
    return buf;
}

}  // namespace

RunResult measureFlashes(const Options& options, std::vector<SceneFlashes>& scenes) {
    Options run = options;
    run.headless = true;  // plays by itself, holding each finished picture as --headless does
    // The options are changed before this because FlashSteps plans its keys from them as it is
    // made. It also keeps a reference to run, which must therefore outlive it.
    FlashSteps steps(run, scenes);
    return runSequence(run, steps);
}

std::string formatFlashReport(const std::vector<SceneFlashes>& scenes, bool guarded) {
    std::string out = " #  pattern                general  at          red  at\n";
    int over = 0;
    for (const SceneFlashes& s : scenes) {
        char row[16];
        if (s.row == 0) std::snprintf(row, sizeof row, " -");
        else std::snprintf(row, sizeof row, "%2d", s.row);
        const std::string generalAt = s.worstGeneralFrame >= 0 ? secondAt(s.worstGeneralFrame) : "";
        const std::string redAt = s.worstRedFrame >= 0 ? secondAt(s.worstRedFrame) : "";
        char line[256];
        std::snprintf(line, sizeof line, "%s  %-22s %7d  %-10s %4d  %-10s", row, s.name.c_str(), s.worst.general,
                      generalAt.c_str(), s.worst.red, redAt.c_str());
        // The padded columns can end in spaces. They are trimmed after the limit mark is added, so
        // that the mark keeps its column.
        std::string text = line;
        if (s.worst.overLimit()) {
            text += "  over the limit";
            ++over;
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
    }
    out += "\nThe most flashes in any one second (general and red, each with the emulated time of that second)\n"
           "over a quarter of a 10-degree field; the limit is " +
           std::to_string(kFlashesAllowed) + " a second. The flash guard is " + (guarded ? "on" : "off") + ".\n";
    out += over == 0 ? std::string("Every scene is within the limit.\n")
                     : std::to_string(over) + (over == 1 ? " scene flashes" : " scenes flash") + " beyond the limit.\n";
    return out;
}

int runFlashReport(const Options& options) {
    std::vector<SceneFlashes> scenes;
    const RunResult result = measureFlashes(options, scenes);
    // An unset guard option counts as off here just as in openOutputs, so the text states the
    // setting the run used.
    if (!scenes.empty()) printOut(formatFlashReport(scenes, options.flashGuard.value_or(false)));
    for (const std::string& message : result.messages) std::cerr << "arcweavers: " << printable(message) << "\n";
    return result.status;
}

}  // namespace aw
