#pragma once
// arcweavers --flash-report: plays the show headless by itself, as --headless does, hands every
// frame of emulated time (60 a second) through the flash guard, as --flash-guard sets it, to the
// flash analyser, and prints for each scene the most general and red flashes it shows in any one
// second over the area, with the emulated time of that second, marking those beyond the limit.
#include <cstdint>
#include <string>
#include <vector>

#include "host/flash/FlashAnalyser.h"
#include "host/options/Options.h"
#include "host/run/RunSequence.h"

namespace aw {

struct SceneFlashes {
    int row = 0;
    std::string name;
    FlashCounts worst;                  // the most in one second, general and red each
    std::int64_t worstGeneralFrame = -1;  // the last frame of that second
    std::int64_t worstRedFrame = -1;
};

// Runs the show and fills in each scene's flashes, in the order the scenes came.
RunResult measureFlashes(const Options& options, std::vector<SceneFlashes>& scenes);

std::string formatFlashReport(const std::vector<SceneFlashes>& scenes, bool guarded);

// The whole --flash-report run: prints the table on standard output; returns the exit status.
int runFlashReport(const Options& options);

}  // namespace aw
