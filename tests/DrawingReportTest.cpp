/*
 * Tests the report on how long the show's scenes take to draw and how they end. The first test
 * formats hand-made timings and looks for the expected lines in the text. The second runs the
 * measurement itself and compares the ending found for each pattern row with the one in the
 * pattern table. Both work on a vector of SceneTiming, in which a row below 1 marks a scene that
 * is not a pattern.
 */
#include <gtest/gtest.h>

#include "host/headless/DrawingReport.h"
#include "patterns/PatternTable.h"

namespace aw {
namespace {

// Nanoseconds in a second. The loop variable of the last test has the same name and hides it
// there.
constexpr std::int64_t s = 1'000'000'000;

// Takes seconds and stores whole nanoseconds. The cast truncates, which can lose a nanosecond but
// does not show in the tenths the report prints. The key time and palette steps are left for the
// test to fill in.
SceneTiming scene(int row, const char* name, double start, double end, SceneTiming::End how) {
    SceneTiming t;
    t.row = row;
    t.name = name;
    t.startNs = static_cast<std::int64_t>(start * s);
    t.endNs = static_cast<std::int64_t>(end * s);
    t.end = how;
    return t;
}

TEST(DrawingReport, TableListsEachSceneAndSumsThePatternsThatEndByThemselves) {
    std::vector<SceneTiming> scenes = {
        scene(0, "title", 0, 3, SceneTiming::End::runsIntoNext),
        scene(0, "introduction", 3, 3.2, SceneTiming::End::waitsForKey),
        scene(1, "Four Circles", 10, 15.5, SceneTiming::End::waitsForKey),
        scene(4, "Aspect Sweep", 20, 21.7, SceneTiming::End::runsIntoNext),
        scene(13, "Bouncing Line", 30, 150.3, SceneTiming::End::untilKey),
        scene(14, "Line Palette Cycle", 160, 280, SceneTiming::End::untilKey),
        scene(20, "Ripple Rings", 300, 370, SceneTiming::End::waitsForKey),
    };
    // The key time is on the same clock as start and end: with the end at 150.3 s, the scene stops
    // 0.3 s after the key.
    scenes[4].keyNs = 150 * s;
    // A palette step every 20 ms, one of them 21 ms after the one before.
    for (int i = 0; i <= 100; ++i) scenes[5].windowSteps.push_back(160 * s + i * 20'000'000LL + (i > 50 ? 1'000'000 : 0));

    // The 101 steps span 2.001 s, so 100 gaps give about 49.98 a second, printed as 50.0. The sum
    // takes rows 1, 4 and 20: 5.5 + 1.7 + 70 = 77.2 s.
    const std::string table = formatDrawingReport(scenes);
    const char* expected[] = {
        " -  title                           3.0 s  runs into the next\n",
        " -  introduction                    0.2 s  waits for a key\n",
        " 1  Four Circles                    5.5 s  waits for a key\n",
        " 4  Aspect Sweep                    1.7 s  runs into the next\n",
        "13  Bouncing Line          (2 min 00.3 s)  runs until a key; stops 0.3 s after it\n",
        "14  Line Palette Cycle     (2 min 00.0 s)  runs until a key; 50.0 palette windows a second (20.0-21.0 ms apart)\n",
        "20  Ripple Rings             1 min 10.0 s  waits for a key\n",
        // The title, the introduction and the patterns that run until a key are not summed.
        "3 patterns end by themselves: 1 min 17.2 s together, from 1.7 s (Aspect Sweep) to 1 min 10.0 s (Ripple Rings)\n",
    };
    // Each line is searched for separately, so neither their order nor extra text is checked.
    for (const char* line : expected) EXPECT_NE(table.find(line), std::string::npos) << line << "in\n" << table;
}

}  // namespace
}  // namespace aw

namespace aw {
namespace {

// The pattern table's word on how each row ends (which autoplay and --list rely on) is what a
// measured run of the show finds.
TEST(DrawingReport, EveryRowEndsAsThePatternTableSays) {
    Options options;
    options.startTime = 3600;
    std::vector<SceneTiming> scenes;
    EXPECT_EQ(measureShow(options, scenes).status, kExitOk);
    int rows = 0;
    for (const SceneTiming& s : scenes) {
        // Table rows count from 1, so this also keeps the index below from going negative.
        if (s.row < 1) continue;
        ++rows;
        const PatternEnding said = kPatternTable[s.row - 1].ending;
        // The two enums are separate types and need mapping; an ending that matches neither test
        // counts as waitsForKey.
        const PatternEnding found = s.end == SceneTiming::End::untilKey       ? PatternEnding::untilKey
                                    : s.end == SceneTiming::End::runsIntoNext ? PatternEnding::runsIntoNext
                                                                              : PatternEnding::waitsForKey;
        EXPECT_EQ(said, found) << "row " << s.row << " " << s.name;
    }
    // Without this count, a run that recorded too few scenes, or none, would pass the loop
    // unnoticed.
    EXPECT_EQ(rows, kPatternCount);
}

}  // namespace
}  // namespace aw
