#include <gtest/gtest.h>

#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::ShowHarness;

// A host whose deadline falls due at once, inside the next call, and which notes what it sees.
struct DeadlineWatch : ShowHarness {
    using ShowHarness::ShowHarness;
    struct Seen {
        std::int64_t now;
        std::array<std::uint8_t, 16> palette;
    };
    std::vector<Seen> seen;
    bool stopRun = false;

    void dueNow() { machine.time().setDeadline(machine.time().now() + 1); }
    void onDeadline(DisplayMachine& m) override {
        seen.push_back({m.time().now(), m.screen().paletteColours()});
        if (stopRun) throw RunStopped{"stopped by the host", 0};
    }
};

constexpr std::int64_t fixedCost(Op op) { return costOf(op).fixedNs; }

TEST(PaletteBank, SetsAreTheTabledRows) {
    struct Case {
        int set;
        std::array<std::uint8_t, 16> firstRow;
    };
    const Case cases[] = {
        {0, {0, 47, 33, 1, 9, 11, 27, 31, 30, 18, 23, 55, 54, 38, 36, 37}},
        {2, {0, 60, 57, 58, 62, 36, 37, 52, 18, 9, 54, 59, 45, 48, 32, 33}},
        {3, {0, 47, 57, 58, 59, 60, 31, 7, 56, 57, 57, 55, 54, 38, 37, 63}},
        {5, {0, 47, 33, 9, 11, 27, 31, 30, 18, 23, 55, 54, 52, 36, 37, 63}},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        h.show.palette.loadPaletteSet(c.set);
        EXPECT_EQ(h.machine.screen().paletteColours(), c.firstRow) << c.set;
    }
    ShowHarness h;
    h.show.palette.loadPaletteSet(3);
    EXPECT_EQ(h.show.palette.working()[16 + 2], 33);  // set 3's second row differs
    EXPECT_THROW(h.show.palette.loadPaletteSet(6), ServiceFailure);
}

TEST(PaletteWindow, SixteenStepsRotateBackAndEachStepShiftsByOne) {
    ShowHarness h;
    h.show.palette.loadPaletteSet(0);
    const auto start = h.machine.screen().paletteColours();
    int o = 0;
    for (int step = 1; step <= 16; ++step) {
        o = (o + 1) % 16;
        h.show.palette.applyPaletteWindow(o);
        const auto& now = h.machine.screen().paletteColours();
        for (int a = 0; a < 16; ++a) ASSERT_EQ(now[a], start[(a + step) % 16]) << step << " " << a;
    }
    EXPECT_EQ(h.machine.screen().paletteColours(), start);
}

TEST(PaletteWindow, WorkingEntryShowsOnlyAtTheNextWindow) {
    ShowHarness h;
    h.show.palette.loadPaletteSet(0);
    const auto before = h.machine.screen().paletteColours();
    h.show.palette.setWorkingEntry(0, 44);
    EXPECT_EQ(h.machine.screen().paletteColours(), before);
    EXPECT_EQ(h.show.palette.working()[16], 44);
    h.show.palette.applyPaletteWindow(15);  // entries 15..30: entry 16 shows on attribute 1
    EXPECT_EQ(h.machine.screen().paletteColours()[1], 44);
}

// A palette window is sixteen register writes, but a host called at a deadline inside it sees the
// sixteen attributes changed together: it is called once, when the call is complete, with all of
// the call's time charged, the same sum of costs as the calls it is made of.
TEST(CompositeCall, ADeadlineInsideIsHandledOnceTheWholeWindowIsShown) {
    struct Case {
        const char* what;
        void (*call)(PaletteBank&);
        std::int64_t cost;
    };
    const std::int64_t window = fixedCost(Op::applyPaletteWindow) + 16 * fixedCost(Op::setPaletteEntry);
    const Case cases[] = {
        {"loadPaletteSet", [](PaletteBank& p) { p.loadPaletteSet(2); }, fixedCost(Op::loadPaletteSet) + window},
        {"applyPaletteWindow", [](PaletteBank& p) { p.applyPaletteWindow(5); }, window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeadlineWatch h;
        h.show.palette.loadPaletteSet(3);  // a set whose two rows differ
        const std::int64_t start = h.machine.time().now();
        h.dueNow();
        c.call(h.show.palette);
        ASSERT_EQ(h.seen.size(), 1u);
        EXPECT_EQ(h.seen[0].now, start + c.cost);
        EXPECT_EQ(h.machine.time().now(), start + c.cost);
        EXPECT_EQ(h.seen[0].palette, h.machine.screen().paletteColours());
    }
}

// A composite call that fails calls no host on the way out; its charges stand, and the deadline
// it held falls to the next charge.
TEST(CompositeCall, AFailingCallHandsItsDeadlineToTheNextCharge) {
    struct Case {
        const char* what;
        ScreenMode mode;
        void (*call)(PaletteBank&);
        std::int64_t charged;
    };
    const Case cases[] = {
        {"no such set", ScreenMode::ega640x350x16, [](PaletteBank& p) { p.loadPaletteSet(6); },
         fixedCost(Op::loadPaletteSet)},
        {"no such offset", ScreenMode::ega640x350x16, [](PaletteBank& p) { p.applyPaletteWindow(16); },
         fixedCost(Op::applyPaletteWindow)},
        // Four registers written, the fifth refused.
        {"a register the mode lacks", ScreenMode::cga320x200x4, [](PaletteBank& p) { p.applyPaletteWindow(0); },
         fixedCost(Op::applyPaletteWindow) + 5 * fixedCost(Op::setPaletteEntry)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeadlineWatch h(c.mode);
        h.dueNow();
        EXPECT_THROW(c.call(h.show.palette), ServiceFailure);
        EXPECT_TRUE(h.seen.empty());
        EXPECT_EQ(h.machine.time().now(), c.charged);
        h.show.palette.setWorkingEntry(0, 1);
        ASSERT_EQ(h.seen.size(), 1u);
        EXPECT_EQ(h.seen[0].now, c.charged + fixedCost(Op::setWorkingEntry));
    }
}

// A host may stop the run from the deadline a composite call held; later deadlines still reach it.
TEST(CompositeCall, AHostStoppingTheRunAtItsEndLeavesLaterDeadlinesWorking) {
    DeadlineWatch h;
    h.stopRun = true;
    h.dueNow();
    EXPECT_THROW(h.show.palette.loadPaletteSet(0), RunStopped);
    EXPECT_EQ(h.count(Op::loadPaletteSet), 1);  // traced all the same
    h.stopRun = false;
    h.dueNow();
    h.show.palette.setWorkingEntry(0, 1);
    EXPECT_EQ(h.seen.size(), 2u);
}

}  // namespace
}  // namespace aw
