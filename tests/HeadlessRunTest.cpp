// The headless run's steps that the program and the node runner share: the keys they are given,
// played from the start by every host they open, and the trace as their outputs unless told others.
#include <gtest/gtest.h>

#include "host/headless/HeadlessRun.h"

namespace aw {
namespace {

Options headlessAt3600(const std::string& keys) {
    Options options;
    options.headless = true;
    options.startTime = 3600;
    options.keys = parseKeyScript(keys);
    return options;
}

TEST(HeadlessSteps, EveryRunPlaysTheGivenKeysFromTheStart) {
    const Options options = headlessAt3600("space space");
    HeadlessSteps steps(options, plannedKeysFor(options));
    const RunResult first = runSequence(options, steps);
    const RunResult second = runSequence(options, steps);
    for (const RunResult* result : {&first, &second}) {
        EXPECT_EQ(result->status, kExitOk);
        ASSERT_EQ(result->messages.size(), 1u);
        EXPECT_EQ(result->messages[0].rfind("key script used up at pattern 2 ", 0), 0u) << result->messages[0];
    }
}

TEST(HeadlessSteps, OutputsAreTheTraceUnlessGivenOthers) {
    Options options = headlessAt3600("esc");
    options.tracePath = "/nonexistent-folder/trace.txt";
    HeadlessSteps traceOnly(options, plannedKeysFor(options));
    const RunResult refused = runSequence(options, traceOnly);
    EXPECT_EQ(refused.status, kExitUsage);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_NE(refused.messages[0].find("/nonexistent-folder"), std::string::npos) << refused.messages[0];

    // Outputs of its own: what they check and open is theirs alone.
    static int checks, opens;
    checks = opens = 0;
    const HeadlessOutputs counted{[](const Options&) { return ++checks, std::string(); },
                                  [](const Options&, DisplayMachine&, RunOutputs&) { return ++opens, std::string(); }};
    HeadlessSteps own(options, plannedKeysFor(options), counted);
    const RunResult ran = runSequence(options, own);
    EXPECT_EQ(ran.status, kExitOk);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(opens, 1);
}

}  // namespace
}  // namespace aw
