#include <gtest/gtest.h>

#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::ShowHarness;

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

}  // namespace
}  // namespace aw
