// --flash-report: what it takes on the command line, and how its table marks the scenes over the
// limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/headless/FlashReport.h"
#include "host/options/CommandLine.h"

namespace aw {
namespace {

// The message with which the command line is refused, or an empty string when it is accepted. Each
// expected refusal has text, so a line wrongly accepted shows up as a mismatch; an exception of
// another type is not caught here and fails the test.
std::string refusalOf(const std::vector<std::string>& args) {
    try {
        parseCommandLine(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "";
}

TEST(FlashReport, TakesTheStartTheModesAutoplaysTimingsAndTheGuard) {
    const Options o = parseCommandLine({"--flash-report", "--start-time", "3600", "--without-mode", "640x350x16",
                                        "--auto-hold", "1", "--auto-endless", "5", "--flash-guard", "on"});
    EXPECT_TRUE(o.flashReport);
    EXPECT_EQ(o.startTime, 3600);
    EXPECT_EQ(o.autoHold, 1);
    EXPECT_EQ(o.autoEndless, 5);
    EXPECT_EQ(o.flashGuard, true);
    // Naming --headless as well is allowed.
    EXPECT_TRUE(parseCommandLine({"--headless", "--flash-report"}).flashReport);
    // Each row pairs --flash-report with one option it cannot be combined with. In the last row
    // the refusal is worded from the side of --list, although --flash-report comes first.
    const struct {
        std::vector<std::string> args;
        std::string refusal;
    } refused[] = {
        {{"--flash-report", "--pattern", "3"}, "--flash-report runs the show by itself and takes no --pattern"},
        {{"--flash-report", "--trace", "t"}, "--flash-report runs the show by itself and takes no --trace"},
        {{"--flash-report", "--keys", "a"}, "--flash-report runs the show by itself and takes no --keys"},
        {{"--flash-report", "--report"}, "--flash-report runs the show by itself and takes no --report"},
        {{"--flash-report", "--list"}, "--list is a run of its own and takes no other option"},
    };
    for (const auto& r : refused) EXPECT_EQ(refusalOf(r.args), r.refusal) << testing::PrintToString(r.args);
}

// The scenes lie around the limit of 3: both counts at exactly 3, only general above it, and only
// red above it. A count of 0 has -1 in place of its frame.
TEST(FlashReport, MarksTheScenesOverTheLimit) {
    const std::vector<SceneFlashes> scenes = {
        {0, "title", {0, 0}, -1, -1},
        {5, "Steady", {3, 3}, 600, 700},
        {9, "Bright", {4, 0}, 1200, -1},
        {12, "Red", {1, 6}, 1800, 1900},
    };
    const std::string table = formatFlashReport(scenes, false);
    std::vector<std::string> lines;
    // Cuts the table at its newlines. `end` gets its value in the condition before anything reads
    // it, and text after the last newline would not be kept.
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(table.substr(at, end - at));
    }
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[1].find("over the limit"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].find("over the limit"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("over the limit"), std::string::npos) << lines[3];
    // General is only 1 here; the 6 red flashes alone must bring the mark.
    EXPECT_NE(lines[4].find("over the limit"), std::string::npos) << lines[4];
    // The worst second is named by its start: frame 1200 ends the second from 19.0 s.
    EXPECT_NE(lines[3].find("19.0 s"), std::string::npos) << lines[3];
    // Bright and Red are the two.
    EXPECT_NE(table.find("2 scenes flash beyond the limit"), std::string::npos) << table;
    // With just the scenes at 0 and at exactly 3, the closing sentence has to change.
    EXPECT_NE(formatFlashReport({scenes[0], scenes[1]}, true).find("Every scene is within the limit"),
              std::string::npos);
}

}  // namespace
}  // namespace aw
