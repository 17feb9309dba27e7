#include <gtest/gtest.h>

#include "display/EmulatedTime.h"
#include "host/pace/FramePacer.h"

namespace aw {
namespace {

constexpr std::int64_t ms = 1'000'000;
constexpr std::int64_t kFrame = kNsPerSecond / 60;

TEST(FramePacer, EmulatedTimeIsDueOnTheWallClockAtTheChosenSpeed) {
    struct Case {
        double speed;
        std::int64_t emu, wall, due;  // emulated and wall time since the rebase
    };
    const Case cases[] = {
        {1.0, 20 * ms, 5 * ms, 20 * ms},     // ahead of the clock: wait until 20 ms
        {1.0, 20 * ms, 20 * ms, 20 * ms},
        {2.0, 20 * ms, 5 * ms, 10 * ms},     // twice as fast: due after half the time
        {0.25, 10 * ms, 5 * ms, 40 * ms},
        {1.0, 20 * ms, 60 * ms, 20 * ms},    // 40 ms behind: caught up, not waited for
        {1.0, 20 * ms, 70 * ms, 20 * ms},    // exactly the cap
        {1.0, 20 * ms, 500 * ms, 450 * ms},  // far behind: only the cap is caught up
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.speed, kFrame);
        pacer.rebase(1000 * ms, 7000 * ms);
        EXPECT_EQ(pacer.dueAt(1000 * ms + c.emu, 7000 * ms + c.wall), 7000 * ms + c.due)
            << "speed " << c.speed << " emu " << c.emu << " wall " << c.wall;
    }
}

TEST(FramePacer, ForgivenLagStaysForgiven) {
    FramePacer pacer(1.0, kFrame);
    pacer.rebase(0, 0);
    // A frame that took a second of wall time (a stall): only 50 ms are caught up.
    EXPECT_EQ(pacer.dueAt(kFrame, 1000 * ms), 950 * ms);
    // The frames after it are due one frame apart from there, not from the old origin.
    EXPECT_EQ(pacer.dueAt(2 * kFrame, 1001 * ms), 950 * ms + kFrame);
    EXPECT_EQ(pacer.dueAt(10 * kFrame, 1001 * ms), 950 * ms + 9 * kFrame);
}

TEST(FramePacer, AStopPutsOffAllThatIsDueByItsLength) {
    FramePacer pacer(2.0, kFrame);
    pacer.rebase(0, 0);
    EXPECT_EQ(pacer.dueAt(100 * ms, 10 * ms), 50 * ms);
    // Stopped for three seconds at 20 ms of wall time: nothing is caught up after it, every
    // moment comes that much later, at the same speed.
    pacer.delay(3000 * ms);
    EXPECT_EQ(pacer.dueAt(100 * ms, 3020 * ms), 3050 * ms);
    EXPECT_EQ(pacer.dueAt(300 * ms, 3020 * ms), 3150 * ms);
}

TEST(FramePacer, DeadlinesComeOncePerDisplayFrame) {
    FramePacer normal(1.0, kFrame);
    EXPECT_EQ(normal.nextDeadline(100 * ms, 0), 100 * ms + kFrame);
    FramePacer fast(64.0, kFrame);
    EXPECT_EQ(fast.nextDeadline(100 * ms, 0), 100 * ms + 64 * kFrame);

    // Frames are presented a display frame apart, with a little slack for a frame that is early.
    normal.presented(1000 * ms);
    EXPECT_FALSE(normal.frameDue(1000 * ms + kFrame / 2));
    EXPECT_TRUE(normal.frameDue(1000 * ms + kFrame - kFrame / 8));
    EXPECT_TRUE(normal.frameDue(1000 * ms + kFrame));
}

TEST(FramePacer, UnpacedDeadlinesKeepAboutAMillisecondOfWallTimeApart) {
    FramePacer pacer(0.0, kFrame);
    ASSERT_TRUE(pacer.unpaced());
    pacer.rebase(0, 0);
    EXPECT_EQ(pacer.dueAt(5 * ms, 1 * ms), 1 * ms);  // never waits
    const std::int64_t first = pacer.unpacedStep();
    // Deadlines that come quickly on the wall clock grow the emulated step ...
    pacer.nextDeadline(0, 100'000);
    EXPECT_EQ(pacer.unpacedStep(), 2 * first);
    // ... one that comes late shrinks it, and one about right keeps it.
    pacer.nextDeadline(0, 100'000 + 5 * ms);
    EXPECT_EQ(pacer.unpacedStep(), first);
    pacer.nextDeadline(0, 100'000 + 6 * ms);
    EXPECT_EQ(pacer.unpacedStep(), first);
}

}  // namespace
}  // namespace aw
