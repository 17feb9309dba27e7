// Four Circles, Fan Bands, Aspect Rings, Aspect Sweep, Bouncing Tile and Ring Lattice: loop
// counts under single precision, where each step polls the keyboard, the gates of each pattern,
// and the pictures where a picture is the clearest check.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "patterns/Patterns.h"
#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::call;
using test::Ending;
using test::Event;
using test::ShowHarness;
using PatternFn = void (*)(ShowContext&);

// The trace reduced to the operations a pattern's steps are made of, one letter each:
// p poll, e ellipse, l line, f fill, b paste, w wait for a key.
std::string shape(const ShowHarness& h) {
    static const std::map<Op, char> kLetters = {{Op::pollKey, 'p'},  {Op::drawEllipse, 'e'}, {Op::drawLine, 'l'},
                                                {Op::floodFill, 'f'}, {Op::pasteBlock, 'b'},  {Op::waitKey, 'w'}};
    std::string out;
    for (const Event& e : h.trace) {
        const auto it = kLetters.find(e.op);
        if (it != kLetters.end()) out += it->second;
    }
    return out;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// ---- Four Circles ----------------------------------------------------------------------------

TEST(FourCircles, ModeChangeRunsUnderLabelTwentyAndTheRestUnderTwentyOne) {
    ShowHarness h(ScreenMode::text80x25);
    h.machine.screen().setModeAvailable(ScreenMode::ega640x350x16, false);
    EXPECT_THROW(h.run(fourCircles), ServiceFailure);
    EXPECT_EQ(h.show.failureLabel(), 20);
    EXPECT_EQ(h.count(Op::clearScreen), 0);

    ShowHarness ok(ScreenMode::text80x25);
    ok.gateKeys = {"x"};
    EXPECT_EQ(ok.run(fourCircles), Ending::returned);
    EXPECT_EQ(ok.show.failureLabel(), 21);
    EXPECT_EQ(ok.machine.screen().mode(), ScreenMode::ega640x350x16);
}

TEST(FourCircles, DrawsFortySixStepsOfFourCirclesPolledBeforeEachStep) {
    ShowHarness h(ScreenMode::text80x25);
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(fourCircles), Ending::returned);
    EXPECT_EQ(shape(h), repeat("peeee", 46) + "fw");
    EXPECT_EQ(h.calls(Op::printLine), std::vector<Event>{call(Op::printLine, "ARC WEAVERS")});
    EXPECT_EQ(h.calls(Op::locate), std::vector<Event>{call(Op::locate, 1, 35)});

    const std::vector<Event> circles = h.calls(Op::drawEllipse);
    // Radii are the reals i / 2, handed over unrounded; outlines use the default attribute.
    const std::vector<Event> expected = {
        call(Op::drawEllipse, 320, 175, 0, -1),   call(Op::drawEllipse, 320, 175, 0, -1),
        call(Op::drawEllipse, 320, 175, 0, -1),   call(Op::drawEllipse, 320, 175, 0, -1),
        call(Op::drawEllipse, 320, 170, 2.5, -1), call(Op::drawEllipse, 320, 180, 2.5, -1),
        call(Op::drawEllipse, 310, 175, 2.5, -1), call(Op::drawEllipse, 330, 175, 2.5, -1),
    };
    EXPECT_EQ(std::vector<Event>(circles.begin(), circles.begin() + 8), expected);
    const std::vector<Event> last = {
        call(Op::drawEllipse, 320, -50, 112.5, -1), call(Op::drawEllipse, 320, 400, 112.5, -1),
        call(Op::drawEllipse, -130, 175, 112.5, -1), call(Op::drawEllipse, 770, 175, 112.5, -1)};
    EXPECT_EQ(std::vector<Event>(circles.end() - 4, circles.end()), last);
    EXPECT_EQ(h.calls(Op::floodFill), std::vector<Event>{call(Op::floodFill, 321, 175, 7, 15)});
}

TEST(FourCircles, KeyStopsTheCirclesButTheFillStillRuns) {
    struct Case {
        int afterCircles;  // key pressed after this many circles; -1: waiting before the start
        std::string key;
        Ending ending;
        int steps;  // steps drawn
    };
    const Case cases[] = {
        {-1, "a", Ending::returned, 0},
        {8, "a", Ending::returned, 2},
        {4, kEsc, Ending::showEnded, 1},
        {180, kEsc, Ending::showEnded, 45},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        if (c.afterCircles < 0) h.machine.keyboard().press(c.key);
        else h.pressAfter(Op::drawEllipse, c.afterCircles, c.key);
        h.gateKeys = {"x"};
        EXPECT_EQ(h.run(fourCircles), c.ending) << c.afterCircles;
        const std::string gates = c.ending == Ending::returned ? "w" : "";
        EXPECT_EQ(shape(h), repeat("peeee", c.steps) + "pf" + gates) << c.afterCircles;
        EXPECT_EQ(h.show.rememberedKey, c.key);
    }
}

// A key pressed during the last step's circles comes after the last poll: the wait gate reads it.
TEST(FourCircles, KeyDuringTheLastStepIsLeftForTheWaitGate) {
    ShowHarness h;
    h.pressAfter(Op::drawEllipse, 182, kEsc);
    EXPECT_EQ(h.run(fourCircles), Ending::showEnded);
    EXPECT_EQ(shape(h), repeat("peeee", 46) + "fw");
    EXPECT_EQ(h.show.rememberedKey, "");
}

TEST(FourCircles, FillSurroundsTheChainsAndLeavesTheRingsOpenInside) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(fourCircles), Ending::returned);
    EXPECT_EQ(h.pixel(321, 175), 7);
    EXPECT_EQ(h.pixel(320, 175), 15);  // the radius-0 circles
    EXPECT_EQ(h.pixel(100, 40), 7);    // open screen between the chains
    EXPECT_EQ(h.pixel(600, 320), 7);
    // Centres of closed rings are not reached by the fill.
    EXPECT_EQ(h.pixel(310, 175), 0);   // inside the first small ring
    const int inside[][2] = {{320, 150}, {320, 250}, {200, 175}, {520, 175}, {630, 175}, {320, 20}};
    for (const auto& p : inside) EXPECT_NE(h.pixel(p[0], p[1]), 7) << p[0] << "," << p[1];
}

TEST(FourCircles, KeyBeforeTheStartLeavesOnlyTheTitleAndTheFill) {
    ShowHarness h;
    h.machine.keyboard().press("a");
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(fourCircles), Ending::returned);
    EXPECT_EQ(h.pixel(320, 175), 7);
    EXPECT_EQ(h.pixel(0, 349), 7);
    EXPECT_EQ(h.pixel(639, 20), 7);
}

// ---- Fan Bands -------------------------------------------------------------------------------

TEST(FanBands, DrawsAllLinesUnpolledThenFillsAndPollsAfterEachFill) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(fanBands), Ending::returned);
    EXPECT_EQ(shape(h), repeat("l", 64) + repeat("fp", 31) + "w");
    const std::vector<Event> lines = h.calls(Op::drawLine);
    EXPECT_EQ(lines[0], call(Op::drawLine, 10, 175, 319, 20, -1));
    EXPECT_EQ(lines[1], call(Op::drawLine, 630, 175, 319, 20, -1));
    EXPECT_EQ(lines[63], call(Op::drawLine, 630, 175, 319, 330, -1));
    const std::vector<Event> fills = h.calls(Op::floodFill);
    ASSERT_EQ(fills.size(), 31u);
    for (int k = 0; k < 31; ++k) {
        EXPECT_EQ(fills[k].number(1), 25 + 10 * k);
        EXPECT_EQ(fills[k].number(2), std::abs(k - 15)) << fills[k];
        EXPECT_EQ(fills[k].number(3), 15);
    }
}

TEST(FanBands, KeyEndsTheFillsAfterTheFillInProgress) {
    struct Case {
        int afterFills;  // -1: key waiting before the start; 0: pressed during the lines
        std::string key;
        Ending ending;
        int fills;
    };
    const Case cases[] = {
        {-1, "a", Ending::returned, 1}, {0, kEsc, Ending::showEnded, 1},
        {3, "a", Ending::returned, 3},  {30, kEsc, Ending::showEnded, 30},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        if (c.afterFills < 0) h.machine.keyboard().press(c.key);
        else if (c.afterFills == 0) h.pressAfter(Op::drawLine, 10, c.key);
        else h.pressAfter(Op::floodFill, c.afterFills, c.key);
        h.gateKeys = {"x"};
        EXPECT_EQ(h.run(fanBands), c.ending) << c.afterFills;
        const std::string gates = c.ending == Ending::returned ? "w" : "";
        EXPECT_EQ(shape(h), repeat("l", 64) + repeat("fp", c.fills) + gates) << c.afterFills;
    }
}

// Every pixel well inside a band, from near one pivot to near the other, holds the band's
// attribute: the fill crosses the column where the fans meet and leaks into no other band.
TEST(FanBands, EachChevronIsFilledFromPivotToPivotInItsOwnAttribute) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(fanBands), Ending::returned);
    int checked = 0;
    for (int x = 150; x <= 490; ++x) {
        const bool left = x < 320;
        const double spread = left ? 309.0 / (x - 10) : 311.0 / (630 - x);
        for (int y = 0; y < 350; ++y) {
            // The end point on x = 319 of the fan line through this pixel.
            const double end = 175 + (y - 175) * spread;
            if (end < 20 || end > 330) continue;
            const double band = (end - 25) / 10;
            const long k = std::lround(band);
            if (std::abs(band - k) > 0.25) continue;  // too near a line
            EXPECT_EQ(h.pixel(x, y), std::abs(k - 15)) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
}

// ---- Aspect Rings ----------------------------------------------------------------------------

TEST(AspectRings, FamilySizesFollowSinglePrecisionSteps) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(aspectRings), Ending::returned);
    EXPECT_EQ(shape(h), repeat("pe", 1123) + "w");
    struct Family {
        int radius, count;
    };
    const Family families[14] = {{31, 28},   {41, 36},   {52, 44},   {63, 52},   {74, 60},
                                 {84, 68},   {95, 76},   {106, 84},  {116, 92},  {127, 100},
                                 {138, 108}, {149, 117}, {159, 125}, {170, 133}};
    const std::vector<Event> ellipses = h.calls(Op::drawEllipse);
    std::size_t i = 0;
    for (int c = 1; c <= 14; ++c) {
        const Family& f = families[c - 1];
        for (int n = 0; n < f.count; ++n, ++i) {
            ASSERT_LT(i, ellipses.size());
            const std::vector<double> parts = ellipses[i].numbers();
            ASSERT_EQ(parts.size(), 5u) << ellipses[i];
            EXPECT_EQ(parts[0], 320);
            EXPECT_EQ(parts[1], 175);
            ASSERT_EQ(parts[2], f.radius) << "family " << c;
            ASSERT_EQ(parts[3], c) << ellipses[i];
        }
        // First aspect 0.3; the last one stays at or below 3.0.
        EXPECT_EQ(ellipses[i - f.count].number(4), 0.3f);
        EXPECT_LE(static_cast<float>(ellipses[i - 1].number(4)), 3.0f) << "family " << c;
    }
    EXPECT_EQ(i, ellipses.size());
}

TEST(AspectRings, KeyAddsOneEllipseOfAspectFourInAttributeFifteenAndEndsBothLoops) {
    struct Case {
        int afterEllipses;  // -1: key waiting before the start
        std::string key;
        Ending ending;
        int radius;  // of the last ellipse
    };
    const Case cases[] = {
        {-1, "a", Ending::returned, 31}, {27, "a", Ending::returned, 31}, {28, kEsc, Ending::showEnded, 41},
        {500, "a", Ending::returned, 116}, {1122, kEsc, Ending::showEnded, 170},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        if (c.afterEllipses < 0) h.machine.keyboard().press(c.key);
        else h.pressAfter(Op::drawEllipse, c.afterEllipses, c.key);
        h.gateKeys = {"x"};
        EXPECT_EQ(h.run(aspectRings), c.ending) << c.afterEllipses;
        const int drawn = std::max(c.afterEllipses, 0) + 1;
        const std::string gates = c.ending == Ending::returned ? "w" : "";
        EXPECT_EQ(shape(h), repeat("pe", drawn) + gates) << c.afterEllipses;
        EXPECT_EQ(h.calls(Op::drawEllipse).back(), call(Op::drawEllipse, 320, 175, c.radius, 15, 4));
    }
}

// ---- Aspect Sweep and Bouncing Tile ---------------------------------------------------------

TEST(AspectSweep, TwentyNineEllipsesWithAttributesFromTheTruncatedTenths) {
    ShowHarness h;
    EXPECT_EQ(h.run(aspectSweep), Ending::returned);  // no wait gate
    EXPECT_EQ(shape(h), repeat("pe", 29));
    const int attributes[29] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3,
                                4, 5, 6, 7, 8, 9, 9, 10, 11, 12, 13, 14, 1, 2};
    const std::vector<Event> ellipses = h.calls(Op::drawEllipse);
    ASSERT_EQ(ellipses.size(), 29u);
    for (int k = 0; k < 29; ++k) {
        EXPECT_EQ(ellipses[k].number(2), 50);
        EXPECT_EQ(ellipses[k].number(3), attributes[k]) << ellipses[k];
    }
    EXPECT_EQ(ellipses[21], call(Op::drawEllipse, 320, 175, 50, 9, 2.29999995f));
    EXPECT_LT(static_cast<float>(ellipses[28].number(4)), 3.0f);
}

TEST(AspectSweep, KeyAddsOneEllipseOfAspectThreeThenOnlyTheEscGate) {
    struct Case {
        int afterEllipses;
        std::string key;
        Ending ending;
    };
    const Case cases[] = {{-1, "a", Ending::returned}, {10, "a", Ending::returned}, {10, kEsc, Ending::showEnded}};
    for (const Case& c : cases) {
        ShowHarness h;
        if (c.afterEllipses < 0) h.machine.keyboard().press(c.key);
        else h.pressAfter(Op::drawEllipse, c.afterEllipses, c.key);
        EXPECT_EQ(h.run(aspectSweep), c.ending);
        EXPECT_EQ(shape(h), repeat("pe", std::max(c.afterEllipses, 0) + 1));
        EXPECT_EQ(h.calls(Op::drawEllipse).back(), call(Op::drawEllipse, 320, 175, 50, 3, 3));
        EXPECT_EQ(h.show.rememberedKey, c.key);
    }
}

// The tile is the square Aspect Sweep left about the centre; the first paste puts it at (0, 232)
// on a cleared screen.
TEST(BouncingTile, PastesTheSquareThatAspectSweepLeft) {
    ShowHarness h;
    h.pressAfter(Op::drawEllipse, 17, "a");  // Sweep stopped by a key: its picture as the key left it
    ASSERT_EQ(h.run(aspectSweep), Ending::returned);
    std::vector<std::uint8_t> square;
    for (int y = 125; y <= 225; ++y)
        for (int x = 270; x <= 370; ++x) square.push_back(h.pixel(x, y));

    h.pressAfter(Op::pasteBlock, 1, "b");
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(bouncingTile), Ending::returned);
    EXPECT_EQ(h.calls(Op::captureBlock), std::vector<Event>{call(Op::captureBlock, 270, 125, 370, 225)});
    EXPECT_EQ(h.count(Op::pasteBlock), 1);
    std::size_t i = 0, mismatches = 0, lit = 0;
    for (int y = 232; y <= 332; ++y)
        for (int x = 0; x <= 100; ++x, ++i) {
            mismatches += h.pixel(x, y) != square[i];
            lit += square[i] != 0;
        }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(lit, 500u);
    EXPECT_EQ(h.pixel(320, 175), 0);  // the screen was cleared after the capture
    EXPECT_EQ(h.pixel(101, 300), 0);
}

TEST(BouncingTile, TwoHundredSeventyPastesOutAndBackAlongTheCosine) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(bouncingTile), Ending::returned);
    EXPECT_EQ(shape(h), repeat("pbp", 270) + "w");
    const std::vector<Event> pastes = h.calls(Op::pasteBlock);
    ASSERT_EQ(pastes.size(), 270u);
    EXPECT_EQ(pastes[0], call(Op::pasteBlock, 0, 232));
    int top = 1000, bottom = -1;
    for (int k = 0; k < 270; ++k) {
        const int centre = k < 135 ? 50 + 4 * k : 589 - 4 * (k - 135);
        EXPECT_EQ(pastes[k].number(0), centre - 50) << k;
        const int row = static_cast<int>(pastes[k].number(1));
        // The height follows the step variable, not the column, so the way back differs.
        const int x = 50 + 4 * k;
        EXPECT_EQ(row, std::lround(std::cos((x - 40) / 40.0) * 110 + 175) - 50) << k;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
    }
    EXPECT_EQ(top, 15);
    EXPECT_EQ(bottom, 235);
}

TEST(BouncingTile, KeyAtEitherPollEndsThePatternWithoutAFurtherPaste) {
    struct Case {
        Op op;
        int n;
        std::string key;
        Ending ending;
        std::string shape;
    };
    const Case cases[] = {
        {Op::pollKey, 1, "a", Ending::returned, "pbpw"},    // seen after the first paste
        {Op::pollKey, 2, "a", Ending::returned, "pbppw"},   // seen before the second paste
        {Op::pasteBlock, 2, kEsc, Ending::showEnded, "pbppbp"},
        {Op::pollKey, 3, kEsc, Ending::showEnded, "pbppbp"},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        h.pressAfter(c.op, c.n, c.key);
        h.gateKeys = {"x"};
        EXPECT_EQ(h.run(bouncingTile), c.ending) << opName(c.op) << c.n;
        EXPECT_EQ(shape(h), c.shape) << opName(c.op) << c.n;
    }
}

TEST(BouncingTile, FollowsAspectSweepWithNoKeyBetween) {
    ShowHarness h;
    h.pressAfter(Op::drawEllipse, 3, "a");
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(aspectSweep), Ending::returned);
    ASSERT_EQ(h.run(bouncingTile), Ending::returned);
    EXPECT_EQ(shape(h), repeat("pe", 4) + repeat("pbp", 270) + "w");
    EXPECT_TRUE(h.gateKeys.empty());
}

// ---- Ring Lattice ----------------------------------------------------------------------------

struct Site {
    int x, y;
};

Site siteOf(int n) { return {-20 + 40 * (n / 13), -10 + 30 * (n % 13)}; }

TEST(RingLattice, RingsAlternateLikeAChessboardWithThreeCirclesAndAPollPerSite) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(ringLattice), Ending::returned);
    // Rings, then two passes of 18 columns; each column ends with its bottom-row fill when due.
    std::string fills1, fills2;
    for (int col = 0; col < 18; ++col) {
        const bool odd = col % 2 == 1;
        std::string column1, column2;
        for (int row = 0; row < 13; ++row) {
            const int n = col * 13 + row;
            column1 += n % 2 == 1 ? "fp" : "p";
            column2 += n % 2 == 0 ? "fp" : "p";
        }
        fills1 += column1 + (odd ? "f" : "");
        fills2 += column2 + (odd ? "" : "f");
    }
    EXPECT_EQ(shape(h), "f" + repeat("eeep", 234) + fills1 + fills2 + "w");

    const std::vector<Event> rings = h.calls(Op::drawEllipse);
    ASSERT_EQ(rings.size(), 702u);
    const int radii[3] = {29, 31, 30};
    for (int n = 0; n < 234; ++n) {
        const Site s = siteOf(n);
        for (int k = 0; k < 3; ++k) ASSERT_EQ(rings[3 * n + k], call(Op::drawEllipse, s.x, s.y, radii[k], n % 2 == 0 ? 2 : 3));
    }

    const std::vector<Event> fills = h.calls(Op::floodFill);
    ASSERT_EQ(fills.size(), 1u + 126 + 126);
    EXPECT_EQ(fills[0], call(Op::floodFill, 1, 1, 1, -1));
    EXPECT_EQ(fills[1], call(Op::floodFill, -20, 20, 4, 2));    // site 1
    EXPECT_EQ(fills[127], call(Op::floodFill, -20, -10, 5, 3));  // site 0
    EXPECT_EQ(fills[6], call(Op::floodFill, -20, 320, 4, 2));   // site 11; no bottom fill in column 0
    EXPECT_EQ(fills[7], call(Op::floodFill, 20, -10, 4, 2));    // site 13
    EXPECT_EQ(fills[14], call(Op::floodFill, 20, 349, 4, 2));   // after site 25, the last of column 1
}

// The first pass paints the sites with rings of attribute 3, the second those with rings of
// attribute 2; the bottom row is reached from row 349 in the columns whose last site was due.
TEST(RingLattice, FillsMakeAChessboardOfTwoAttributes) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(ringLattice), Ending::returned);
    for (int n = 0; n < 234; ++n) {
        const Site s = siteOf(n);
        if (s.x < 0 || s.x >= 640 || s.y < 0 || s.y >= 350) continue;
        EXPECT_EQ(h.pixel(s.x, s.y), n % 2 == 1 ? 4 : 5) << n;
    }
    for (int x = 20; x <= 620; x += 40) EXPECT_EQ(h.pixel(x, 349), (x + 20) / 40 % 2 == 1 ? 4 : 5) << x;
    // Off-screen sites at the top and at the left edge get no fill.
    EXPECT_EQ(h.pixel(20, 0), 1);
    EXPECT_EQ(h.pixel(0, 20), 1);
}

TEST(RingLattice, EachPhaseHasItsOwnKeyAndEscGate) {
    struct Case {
        std::vector<std::pair<int, std::string>> keys;  // (after this many polls, key)
        Ending ending;
        int circles, fills, waits;
    };
    const Case cases[] = {
        // A key ends only the phase in progress.
        {{{5, "a"}}, Ending::returned, 18, 1 + 126 + 126, 1},
        {{{5, kEsc}}, Ending::showEnded, 18, 1, 0},
        // Site 9 of the first pass's first column: the pass ends, the second runs whole.
        {{{234 + 10, "a"}}, Ending::returned, 702, 1 + 5 + 126, 1},
        {{{234 + 10, kEsc}}, Ending::showEnded, 702, 1 + 5, 0},
        // Seen at site 25, the last of column 1: its fill is made, the column's bottom-row fill not.
        {{{234 + 25, "a"}}, Ending::returned, 702, 1 + 6 + 7 + 126, 1},
        {{{234 + 234 + 1, kEsc}}, Ending::showEnded, 702, 1 + 126 + 1, 0},
        // Skipping the whole pattern takes a key in each phase, then the wait gate's key.
        {{{1, "a"}, {2, "b"}, {3, "c"}}, Ending::returned, 6, 1 + 0 + 1, 1},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        for (const auto& [n, key] : c.keys) h.pressAfter(Op::pollKey, n, key);
        h.gateKeys = {"x"};
        EXPECT_EQ(h.run(ringLattice), c.ending) << c.keys.front().first;
        EXPECT_EQ(h.count(Op::drawEllipse), c.circles) << c.keys.front().first;
        EXPECT_EQ(h.count(Op::floodFill), c.fills) << c.keys.front().first;
        EXPECT_EQ(h.count(Op::waitKey), c.waits) << c.keys.front().first;
    }
}

// ---- gates common to the rows --------------------------------------------------------------

TEST(CircleRows, WaitGateEndsTheShowOnEscAndPassesOtherKeys) {
    const PatternFn rows[] = {fourCircles, fanBands, aspectRings, bouncingTile, ringLattice};
    for (PatternFn row : rows) {
        ShowHarness esc;
        esc.gateKeys = {kEsc};
        EXPECT_EQ(esc.run(row), Ending::showEnded);
        EXPECT_EQ(esc.count(Op::waitKey), 1);

        ShowHarness other;
        other.gateKeys = {"q"};
        EXPECT_EQ(other.run(row), Ending::returned);
        EXPECT_EQ(other.show.rememberedKey, "");  // the gate's key is not remembered
    }
}

TEST(CircleRows, StaleRememberedKeyIsOverwrittenByTheFirstPoll) {
    const PatternFn rows[] = {fourCircles, fanBands, aspectRings, aspectSweep, bouncingTile, ringLattice};
    for (PatternFn row : rows) {
        ShowHarness h;
        h.show.rememberedKey = kEsc;
        h.gateKeys = {"x"};
        EXPECT_EQ(h.run(row), Ending::returned);
        EXPECT_EQ(h.show.rememberedKey, "");
    }
}

TEST(CircleRows, PalettesLoadedAfterTheClearing) {
    struct Case {
        PatternFn row;
        std::vector<Event> start;  // the first calls of these kinds, in order
    };
    const Case cases[] = {
        {fourCircles, {call(Op::setScreenMode, "640x350x16"), call(Op::clearScreen), call(Op::loadPaletteSet, 1)}},
        {fanBands, {call(Op::clearScreen), call(Op::loadPaletteSet, 0)}},
        {aspectRings, {call(Op::clearScreen), call(Op::loadPaletteSet, 1)}},
        {aspectSweep, {call(Op::clearScreen), call(Op::loadPaletteSet, 2)}},
        {bouncingTile, {call(Op::captureBlock, 270, 125, 370, 225), call(Op::clearScreen)}},
        {ringLattice, {call(Op::clearScreen), call(Op::loadPaletteSet, 2)}},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        h.gateKeys = {"x"};
        h.run(c.row);
        std::vector<Event> start;
        for (const Event& line : h.trace)
            if (line.is(Op::setScreenMode) || line.is(Op::clearScreen) ||
                line.is(Op::loadPaletteSet) || line.is(Op::captureBlock))
                start.push_back(line);
        EXPECT_EQ(start, c.start);
    }
}

}  // namespace
}  // namespace aw
