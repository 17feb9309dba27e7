// Deadlines in emulated time: a host that sets a deadline already passed is called again at once,
// as often as it takes to catch up; one that never sets a later deadline ends the run with a
// DeadlineStalled naming the moment, both where a cost is charged and where time is advanced to a
// moment (a pause), instead of being called forever. Through the run sequence it is a failure.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/EmulatedTime.h"
#include "host/run/RunSequence.h"

namespace aw {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// Sets a deadline at or before the present moment for its first `pastCalls` calls, and later
// `step` after the present moment.
struct CatchingUp {
    EmulatedTime& time;
    std::int64_t step;
    long pastCalls;
    long calls = 0;
    void operator()() {
        ++calls;
        time.setDeadline(calls <= pastCalls ? time.now() : time.now() + step);
    }
};

TEST(Deadlines, AHostIsCalledAgainAtOnceUpToTheLimitAndAStallBeyondItIsReported) {
    constexpr long kLimit = kMaxDeadlineCallsAtOneMoment;
    struct Case {
        const char* what;
        bool advanceTo;  // else a cost charged
        long pastCalls;  // calls that set a deadline at the present moment
        bool stalls;
    };
    const Case cases[] = {
        {"a charge, one call", false, 0, false},
        {"a charge, the limit's calls at one moment", false, kLimit - 1, false},
        {"a charge, past the limit", false, kLimit, true},
        {"a pause, the limit's calls at one moment", true, kLimit - 1, false},
        {"a pause, past the limit", true, kLimit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmulatedTime time;
        CatchingUp host{time, 10 * kMs, c.pastCalls};
        time.setDeadlineHandler(std::ref(host));
        time.setDeadline(5 * kMs);
        try {
            if (c.advanceTo) time.advanceTo(8 * kMs);
            else time.advance(7 * kMs);
            EXPECT_FALSE(c.stalls);
            EXPECT_EQ(host.calls, c.pastCalls + 1);
            EXPECT_EQ(time.deadline(), (c.advanceTo ? 5 : 7) * kMs + 10 * kMs);
        } catch (const DeadlineStalled& stall) {
            EXPECT_TRUE(c.stalls);
            EXPECT_EQ(host.calls, kLimit);
            EXPECT_EQ(std::string(stall.what()), "the host was called 1000000 times in a row at emulated time " +
                                                     std::string(c.advanceTo ? "0.005000" : "0.007000") +
                                                     " s and set no later deadline");
        }
    }
}

TEST(Deadlines, APauseCallsTheHostAtEveryDeadlineOnTheWayWhateverTheirNumber) {
    // 2,000,000 deadlines, 1 ns apart: more calls than the limit, but each at a moment of its own.
    EmulatedTime time;
    long calls = 0;
    time.setDeadlineHandler([&] {
        ++calls;
        time.setDeadline(time.now() + 1);
    });
    time.setDeadline(1);
    time.advanceTo(2'000'000);
    EXPECT_EQ(calls, 2'000'000);
    EXPECT_EQ(time.now(), 2'000'000);
}

// A host that keeps its deadline at the present moment, in a run.
class StallingHost : public ShowHost {
public:
    void start(DisplayMachine& machine) override {
        machine.attachHost(this);
        machine.time().setDeadline(machine.time().now() + kNsPerSecond);
    }
    void onDeadline(DisplayMachine& machine) override { machine.time().setDeadline(machine.time().now()); }
    void waitForKeystroke(DisplayMachine& machine) override { machine.keyboard().press(" "); }
};

class StallingSteps : public RunSteps {
public:
    std::unique_ptr<ShowHost> openHost(DisplayMachine&, std::string&) override {
        return std::make_unique<StallingHost>();
    }
};

TEST(Deadlines, AStalledHostEndsTheRunAsAFailureWithTheReason) {
    Options options;
    options.headless = true;
    options.startTime = 3600;
    StallingSteps steps;
    const RunResult result = runSequence(options, steps);
    EXPECT_EQ(result.status, kExitFailure);
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].rfind("the host was called 1000000 times in a row at emulated time 1.", 0), 0u)
        << result.messages[0];
}

}  // namespace
}  // namespace aw
