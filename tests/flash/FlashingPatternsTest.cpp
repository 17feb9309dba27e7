// --list's marks of the patterns that flash beyond the limit are what the analyser finds in the
// whole show at the table's start time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/flash/FlashingPatterns.h"
#include "host/headless/FlashReport.h"

namespace aw {
namespace {

TEST(FlashingPatterns, AreTheOnesTheAnalyserFindsInTheShow) {
    Options options;
    options.startTime = kFlashingPatternsStartTime;
    std::vector<SceneFlashes> scenes;
    ASSERT_EQ(measureFlashes(options, scenes).status, 0);
    std::string found, listed;
    for (const SceneFlashes& s : scenes) {
        if (s.row > 0 && s.worst.overLimit()) {
            found += std::to_string(s.row) + ": " + std::to_string(s.worst.general) + " general, " +
                     std::to_string(s.worst.red) + " red\n";
        }
    }
    for (const FlashingPattern& p : kFlashingPatterns) {
        listed += std::to_string(p.row) + ": " + std::to_string(p.most.general) + " general, " +
                  std::to_string(p.most.red) + " red\n";
    }
    EXPECT_EQ(listed, found);
}

}  // namespace
}  // namespace aw
