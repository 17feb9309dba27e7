#pragma once
// arcweavers --headless --report: runs the whole show headless, pressing the space bar whenever it
// waits, and prints how long each pattern takes to draw in emulated time (from its start to its
// first wait for a key, or to the start of the next pattern). A pattern that does not stop by
// itself gets a key after a while and is listed as running until a key; for the palette
// animations the report gives their steps per second.
#include <cstdint>
#include <string>
#include <vector>

#include "host/options/Options.h"
#include "host/run/RunSequence.h"

namespace aw {

struct SceneTiming {
    enum class End { waitsForKey, runsIntoNext, endsShow, untilKey };

    int row = 0;
    std::string name;
    std::int64_t startNs = 0;
    std::int64_t endNs = -1;
    std::int64_t keyNs = -1;  // when the report pressed a key to stop it
    End end = End::runsIntoNext;
    // Emulated times of the palette steps made directly by the pattern.
    std::vector<std::int64_t> windowSteps;  // applyPaletteWindow
    std::vector<std::int64_t> entrySteps;   // setPaletteEntry

    double seconds() const { return static_cast<double>(endNs - startNs) / 1e9; }
};

// How long a pattern may draw before the report presses a key to stop it, in emulated seconds.
constexpr double kReportKeyAfterSeconds = 120.0;

// Runs the show, through the run sequence as every run goes, and fills in the timing of each scene
// (the title, the introduction, the patterns). A run that had to be stopped (a pattern that
// ignores keys, a signal, the trace's limit) gives the scenes up to there, and the reason in the
// result.
RunResult measureShow(const Options& options, std::vector<SceneTiming>& scenes);

// The table, with a summary of the patterns that end by themselves.
std::string formatDrawingReport(const std::vector<SceneTiming>& scenes);

// The whole --report run: prints the table on standard output; returns the exit status.
int runDrawingReport(const Options& options);

}  // namespace aw
