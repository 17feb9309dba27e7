// A loop's later shows start as on a machine just switched on, and play by themselves: the first
// show's text colours, cursor, palette and keys typed ahead do not reach the next one, nor do the
// key script's keys.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/HeadlessRun.h"

namespace aw {
namespace {

// Looks at the machine as each later show's title clears the screen (its first call), and counts
// the shows.
struct LoopWatch : TraceSink {
    DisplayMachine* machine = nullptr;
    int shows = 0;           // ended so far
    int clearsChecked = 0;   // title clears looked at in later shows
    int darkClears = 0;      // of those, the ones that left every text cell black, as a fresh machine does

    void record(const TraceEvent& event) override {
        const std::string_view name = event.name();
        if (name == "endShow") ++shows;
        if (name == "clearScreen" && machine->scene().name == "title" && shows > 0) {
            ++clearsChecked;
            bool dark = machine->text().row() == 1 && machine->text().column() == 1;
            for (int row = 1; row <= 24; ++row) {
                for (int column = 1; column <= 80; ++column) dark = dark && machine->text().cell(row, column).bg == 0;
            }
            darkClears += dark;
        }
    }
};
LoopWatch* watch = nullptr;

std::string watched(const Options&) { return {}; }
std::string attachWatch(const Options&, DisplayMachine& machine, RunOutputs&) {
    watch->machine = &machine;
    machine.meter().setTraceSink(watch);
    return {};
}

// Keys that take the show from its title to its end at start time 3600: a key at each wait, and
// one 5 s into each pattern that draws until a key. Written here, not read from tests/data, so
// that the test runs where the source tree cannot be read (the web build's tests under node).
constexpr const char* kWholeShowKeys =
    "space space space space space space space space space space space space x@5 space x@5 space space x@5 space x@5 space x@5 space space space x@5 space space space space x@5 space space x@5 x@5";

TEST(LoopRestart, LaterShowsStartAsOnAFreshMachineAndPlayByThemselves) {
    Options options;
    options.headless = true;
    options.loop = true;
    options.startTime = 3600;
    options.until = 5000;
    // The whole show, then keys that would end the next show at its introduction.
    options.keys = parseKeyScript(std::string(kWholeShowKeys) + " esc esc");
    LoopWatch w;
    watch = &w;
    HeadlessSteps steps(options, plannedKeysFor(options), {watched, attachWatch});
    const RunResult result = runSequence(options, steps);
    watch = nullptr;
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_GE(w.shows, 2);
    ASSERT_EQ(result.messages.size(), 1u) << "the script's ESC reached the second show";
    EXPECT_EQ(result.messages[0].rfind("time limit reached", 0), 0u) << result.messages[0];
    ASSERT_GE(w.clearsChecked, 1);
    EXPECT_EQ(w.darkClears, w.clearsChecked) << "a later title cleared the text in the last show's colours";
}

TEST(LoopRestart, EscOnTheFailurePageEndsALoop) {
    Options options;
    options.headless = true;
    options.loop = true;
    options.startTime = 3600;
    options.until = 100;
    options.withoutModes = {ScreenMode::cga320x200x4};  // the title's mode: the failure page
    options.keys = parseKeyScript("esc");
    HeadlessSteps steps(options, plannedKeysFor(options));
    const RunResult result = runSequence(options, steps);
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_TRUE(result.messages.empty()) << result.messages[0];  // ended by the key, not by a limit
}

}  // namespace
}  // namespace aw
