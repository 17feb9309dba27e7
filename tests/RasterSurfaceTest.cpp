/*
 * Draws figures, fills, blocks and single pixels on an emulated screen, then reads the pixels back
 * and compares them with counts, extents or a second picture worked out by a plain method. The
 * tests build their own machines, mostly through a harness that starts in the 640 by 350 mode with
 * 16 attributes, so no picture carries over from one test to the next. Calls that must be refused
 * are expected to throw ServiceFailure, in places with a given number. The last test instead
 * drives two machines through the same calls in step and requires them to agree after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <random>
#include <set>

#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::ShowHarness;

// Must differ from the 0 that a fresh screen holds at the centre, or a centre the flood did not
// reach would read as reached.
constexpr std::uint8_t kMark = 9;

// Flood the outside of a figure from a corner; the figure is closed when the centre stays apart.
bool enclosesCentre(RasterSurface& s, int cx, int cy, int attribute) {
    // The corner has to lie outside the figure. The flood also paints over the screen, so a second
    // figure needs a fresh one.
    s.floodFill({0, 0}, kMark, attribute);
    return s.pixelAt(cx, cy) != kMark;
}

int countAttribute(const RasterSurface& s, int attribute) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += s.pixelAt(x, y) == attribute;
    return n;
}

TEST(Ellipse, OutlinesAreClosedAtEveryRadiusAndAspect) {
    const float aspects[] = {0.2f, 0.3f, 0.5f, 187.0f / 256, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f};
    for (float aspect : aspects) {
        // Every radius up to 20, then steps of 7, ending at 167. Around row 175 that spans rows 8
        // to 342, so the outline stays on the screen and cannot be opened by clipping.
        for (int r = 2; r <= 170; r += (r < 20 ? 1 : 7)) {
            ShowHarness h;
            RasterSurface& s = h.machine.screen();
            s.drawEllipse({320, 175}, static_cast<Real>(r), 15, aspect);
            // A flat ellipse of semi-axis 0 is a line and encloses nothing.
            const long q = std::lround(256 * std::min(aspect, 1 / aspect));
            // The shorter semi-axis is r * q / 256, rounded ties to even. At aspect 0.2, q is 51:
            // r = 2 gives 0.40, so 0, and is skipped, while r = 3 gives 0.60, so 1, and is tested.
            // At aspect 4, r = 2 gives exactly 0.5, which also rounds to 0.
            if (std::nearbyint(r * q / 256.0) < 1) continue;
            EXPECT_TRUE(enclosesCentre(s, 320, 175, 15)) << "r=" << r << " aspect=" << aspect;
        }
    }
}

TEST(Ellipse, OutlineIsEightConnectedWithNoIsolatedPixel) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.drawEllipse({320, 175}, 100, 15, 0.3f);
    // One pixel in from each edge, so that the eight neighbours read below are on the screen. The
    // ellipse, 100 by 30 around the centre, lies well within that.
    for (int y = 1; y < 349; ++y)
        for (int x = 1; x < 639; ++x) {
            if (s.pixelAt(x, y) != 15) continue;
            int neighbours = 0;
            // The term (dx || dy) leaves out the pixel itself, which would otherwise count as its
            // own neighbour.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && s.pixelAt(x + dx, y + dy) == 15;
            // A closed curve enters and leaves each of its pixels, so two neighbours are the
            // least; a loose end would have one and a stray pixel none.
            EXPECT_GE(neighbours, 2) << x << "," << y;
        }
}

TEST(Ellipse, SemiAxesFollowTheAspectRule) {
    struct Case {
        float r;
        std::optional<float> aspect;
        int xRadius, yRadius;
    };
    // Up to aspect 1 the radius is the horizontal semi-axis and the vertical one is scaled down:
    // 100 * 187 / 256 = 73.05, so 73. Above 1 the vertical semi-axis keeps the radius and the
    // horizontal one shrinks by 1 / aspect, so 100 at 4.0 gives 25 by 100.
    const Case cases[] = {
        {100, std::nullopt, 100, 73},  // default 187/256 in the 350-line mode
        {100, 1.0f, 100, 100},
        {100, 0.5f, 100, 50},
        {100, 2.0f, 50, 100},
        {100, 4.0f, 25, 100},
        {2.5f, 1.0f, 2, 2},            // radius rounds ties to even
        {7.5f, 1.0f, 8, 8},
        {50, 0.3f, 50, 15},            // q = roundToInt(76.8) / 256 = 77/256
    };
    for (const Case& c : cases) {
        ShowHarness h;
        RasterSurface& s = h.machine.screen();
        s.drawEllipse({320, 175}, c.r, 15, c.aspect);
        // The extremes start past the opposite edges, so the first pixel found replaces them. If
        // nothing is drawn, right - 320 is -321 and the checks fail.
        int left = 640, right = -1, top = 350, bottom = -1;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (s.pixelAt(x, y) == 15) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        // Each side is measured from the centre separately, so an outline of the right size that
        // is shifted by a pixel still fails.
        EXPECT_EQ(right - 320, c.xRadius) << c.r;
        EXPECT_EQ(320 - left, c.xRadius) << c.r;
        EXPECT_EQ(bottom - 175, c.yRadius) << c.r;
        EXPECT_EQ(175 - top, c.yRadius) << c.r;
    }
}

TEST(Ellipse, ZeroRadiusIsOnePixelAndNegativeFails) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    // A radius of 0.4 rounds to 0, which must still draw the centre and is not an error; only a
    // negative radius is.
    s.drawEllipse({10, 10}, 0.4f, 12);
    EXPECT_EQ(countAttribute(s, 12), 1);
    EXPECT_EQ(s.pixelAt(10, 10), 12);
    EXPECT_THROW(s.drawEllipse({10, 10}, -1.0f, 12), ServiceFailure);
}

TEST(Ellipse, WorldWindowScalesTheRadiusByWidth) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.setWorldWindow({-1000, -1000}, {1000, 1000});
    s.drawEllipse({0, 0}, 100, 15, 1.0f);  // 100 * 639 / 2000 = 31.95 -> 32 pixels
    // The world origin maps to (319.5, 174.5), which ties to even as (320, 174). Row 175 is thus
    // one below the centre, where a circle of radius 32 is still at its full width: sqrt(32 * 32 -
    // 1) rounds to 32.
    EXPECT_EQ(s.pixelAt(320 + 32, 175), 15);
    EXPECT_EQ(s.pixelAt(320 + 33, 175), 0);
}

TEST(FloodFill, FillsTheRegionBoundedByTheBorderWhateverItHolds) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.drawBox({100, 100}, {200, 200}, 15);
    s.drawLine({120, 150}, {180, 150}, 7);  // already the fill attribute: still crossed
    s.drawLine({150, 120}, {150, 180}, 3);  // another attribute inside: painted over
    s.floodFill({101, 101}, 7, 15);
    for (int y = 101; y < 200; ++y)
        for (int x = 101; x < 200; ++x) ASSERT_EQ(s.pixelAt(x, y), 7) << x << "," << y;
    // This pixel touches the box only at its corner, so it would show a fill that slipped out
    // diagonally.
    EXPECT_EQ(s.pixelAt(99, 99), 0);
    EXPECT_EQ(s.pixelAt(100, 150), 15);
}

TEST(FloodFill, RegionReachesPastPixelsOfTheFillAttribute) {
    // Pixels of the fill attribute are not a boundary: a wall of attribute 7 between two halves
    // does not stop a fill in attribute 7 bounded by 15.
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.drawBox({0, 0}, {60, 60}, 15);
    // Both walls run the full inner height, rows 1 to 59, so a fill from (10, 10) can reach (50,
    // 50) only by crossing them.
    s.drawLine({30, 1}, {30, 59}, 7);
    s.drawLine({40, 1}, {40, 59}, 4);
    s.floodFill({10, 10}, 7, 15);
    EXPECT_EQ(s.pixelAt(50, 50), 7);
    EXPECT_EQ(s.pixelAt(40, 30), 7);
}

TEST(FloodFill, DiagonalGapsDoNotLeak) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    // The pixels lie where x + y = 100 and touch only at their corners. A fill that moves in four
    // directions cannot pass between them, while one that also moved diagonally would reach (90,
    // 90).
    s.drawLine({0, 100}, {100, 0}, 15);  // an 8-connected diagonal cuts the corner off
    s.floodFill({10, 10}, 5, 15);
    EXPECT_EQ(s.pixelAt(10, 10), 5);
    EXPECT_EQ(s.pixelAt(90, 90), 0);
}

TEST(FloodFill, StartOffScreenOrOnTheBorderDoesNothing) {
    struct Case {
        Point p;
        int fill, border;
    };
    // Three starts lie just off the left, right and bottom edges and two on a pixel of the border
    // attribute. In the last case the border of -1 stands for the fill attribute 15, which the
    // start pixel already has.
    const Case cases[] = {{{-1, 5}, 4, 15}, {{640, 5}, 4, 15}, {{5, 350}, 4, 15}, {{100, 100}, 4, 15}, {{100, 100}, 15, -1}};
    for (const Case& c : cases) {
        ShowHarness h;
        RasterSurface& s = h.machine.screen();
        s.drawBox({90, 90}, {110, 110}, 15);
        s.setPixel({100, 100}, 15);
        s.floodFill(c.p, c.fill, c.border);
        EXPECT_EQ(countAttribute(s, 4), 0);
        // The box is 21 pixels on a side, so its outline has 4 * 20 = 80 pixels, and the one set
        // at its centre makes 81. A fill that ran in the last case would raise this count.
        EXPECT_EQ(countAttribute(s, 15), 81);
    }
}

TEST(FloodFill, BorderMinusOneMeansTheFillAttribute) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    // No border is passed and the blank screen holds nothing of attribute 1, so the fill must
    // reach all 224,000 pixels.
    s.floodFill({1, 1}, 1);
    EXPECT_EQ(countAttribute(s, 1), 640 * 350);
}

TEST(FloodFill, MatchesAReferenceFillOnRandomPictures) {
    // A fixed seed, so that a failing round comes back when the test is run again.
    std::mt19937 g(7);
    for (int round = 0; round < 60; ++round) {
        ShowHarness h;
        RasterSurface& s = h.machine.screen();
        std::uniform_int_distribution<int> x(-50, 690), y(-50, 400), a(0, 15), r(1, 120);
        for (int i = 0; i < 25; ++i) {
            // The language leaves the order in which the arguments draw their random numbers to
            // the compiler, so pictures may differ between builds. That does no harm, as the
            // reference starts from the pixels actually drawn.
            s.drawLine({x(g), y(g)}, {x(g), y(g)}, a(g));
            // The aspects run from 0.2 to 2.9 over ten rounds, so both wide and tall ellipses
            // occur.
            s.drawEllipse({x(g), y(g)}, static_cast<Real>(r(g)), a(g), 0.2f + (round % 10) * 0.3f);
        }
        const int sx = std::uniform_int_distribution<int>(0, 639)(g), sy = std::uniform_int_distribution<int>(0, 349)(g);
        // Every third round makes the border equal the fill, where pixels of the fill attribute do
        // stop the fill.
        const int fill = a(g), border = round % 3 == 0 ? fill : a(g);
        // Copied before the real fill. The search below also reads its borders from the screen, so
        // floodFill must not run until the search is done.
        std::vector<std::uint8_t> expected(s.pixels(), s.pixels() + 640 * 350);
        if (expected[sy * 640 + sx] != border) {
            std::vector<bool> seen(640 * 350);
            std::queue<std::pair<int, int>> q;
            q.push({sx, sy});
            // Pixels are marked when queued, not when painted, so each enters the queue once. The
            // separate marks also let the search go on through pixels that already had the fill
            // attribute.
            seen[sy * 640 + sx] = true;
            while (!q.empty()) {
                auto [px, py] = q.front();
                q.pop();
                expected[py * 640 + px] = static_cast<std::uint8_t>(fill);
                const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& dd : d) {
                    const int nx = px + dd[0], ny = py + dd[1];
                    if (nx < 0 || ny < 0 || nx >= 640 || ny >= 350 || seen[ny * 640 + nx]) continue;
                    if (s.pixelAt(nx, ny) == border) continue;
                    seen[ny * 640 + nx] = true;
                    q.push({nx, ny});
                }
            }
        }
        s.floodFill({sx, sy}, fill, border);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), s.pixels())) << "round " << round;
    }
}

TEST(Lines, IncludeBothEndsAndClipToTheScreen) {
    struct Case {
        Point a, b;
        int pixels;
    };
    // A line has one pixel per step of its longer axis, both ends included. From (15, 70) to (640,
    // 350) that is 626 pixels, of which two are off the screen: column 640, and column 639, where
    // the offset (2 * 624 * 280 + 625) / 1250 = 280 gives row 350. That leaves 624.
    const Case cases[] = {
        {{10, 10}, {10, 10}, 1},    {{0, 0}, {639, 0}, 640},      {{-100, 5}, {700, 5}, 640},
        {{5, -100}, {5, 1000}, 350}, {{0, 0}, {639, 349}, 640},    {{-1000, -1000}, {-10, -10}, 0},
        {{15, 70}, {640, 350}, 624}, {{650, 10}, {700, 300}, 0},   {{10, 20}, {30, 25}, 21},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        RasterSurface& s = h.machine.screen();
        s.drawLine(c.a, c.b, 6);
        EXPECT_EQ(countAttribute(s, 6), c.pixels) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
}

TEST(Lines, ClippedLineDrawsTheSamePixelsAsTheWholeLine) {
    // The visible part of a line that leaves the screen matches a reference drawn step by step.
    const Point ends[][2] = {{{-300, -40}, {900, 500}}, {{700, 10}, {-50, 340}}, {{320, -500}, {100, 900}}, {{-5, 349}, {645, 0}}};
    for (const auto& e : ends) {
        ShowHarness h;
        RasterSurface& s = h.machine.screen();
        s.drawLine(e[0], e[1], 6);
        const long x0 = std::lround(e[0].x), y0 = std::lround(e[0].y), x1 = std::lround(e[1].x), y1 = std::lround(e[1].y);
        const long adx = std::abs(x1 - x0), ady = std::abs(y1 - y0), n = std::max(adx, ady);
        std::set<std::pair<long, long>> expected;
        for (long i = 0; i <= n; ++i) {
            // Despite its name this is the offset along the shorter axis, i * min / n rounded to
            // nearest with halves away from the start. On the first line, 1200 by 540, step 300
            // gives (324000 + 1200) / 2400 = 135, so the line enters the screen at (0, 95). It
            // needs n above 0, which the four lines meet.
            const long major = (2 * i * std::min(adx, ady) + n) / (2 * n);
            const long x = adx >= ady ? x0 + (x1 > x0 ? i : -i) : x0 + (x1 > x0 ? major : -major);
            const long y = adx >= ady ? y0 + (y1 > y0 ? major : -major) : y0 + (y1 > y0 ? i : -i);
            if (x >= 0 && y >= 0 && x < 640 && y < 350) expected.insert({x, y});
        }
        std::set<std::pair<long, long>> got;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (s.pixelAt(x, y) == 6) got.insert({x, y});
        // Comparing sets of points catches both missing and stray pixels, which a count alone
        // could let cancel out.
        EXPECT_EQ(got, expected);
    }
}

TEST(Attributes, MinusOneIsTheTopAttributeAndHigherValuesClamp) {
    struct Case {
        ScreenMode mode;
        int attribute, drawn;
    };
    // The top attribute depends on the mode: 15 with sixteen attributes, 3 with four.
    const Case cases[] = {{ScreenMode::ega640x350x16, -1, 15}, {ScreenMode::ega640x350x16, 40, 15},
                          {ScreenMode::cga320x200x4, -1, 3},   {ScreenMode::cga320x200x4, 9, 3},
                          {ScreenMode::ega320x200x16, 7, 7}};
    for (const Case& c : cases) {
        ShowHarness h(c.mode);
        h.machine.screen().setPixel({5, 5}, c.attribute);
        EXPECT_EQ(h.pixel(5, 5), c.drawn);
    }
    ShowHarness h;
    EXPECT_THROW(h.machine.screen().setPixel({5, 5}, -2), ServiceFailure);
}

TEST(WorldWindow, MapsWorldPointsWithYUpwardAndSortsCorners) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    // The corners are given in reverse order; the checks below expect the same mapping as for
    // (-50, -50) to (50, 50).
    s.setWorldWindow({50, 50}, {-50, -50});
    s.setPixel({-50, 50}, 4);   // top left
    s.setPixel({50, -50}, 5);   // bottom right
    s.setPixel({0, 0}, 6);      // (319.5, 174.5) -> ties to even: (320, 174)
    EXPECT_EQ(h.pixel(0, 0), 4);
    EXPECT_EQ(h.pixel(639, 349), 5);
    EXPECT_EQ(h.pixel(320, 174), 6);
    // Both corners have x = 1, so the window has no width to divide by.
    EXPECT_THROW(s.setWorldWindow({1, 1}, {1, 5}), ServiceFailure);
    s.clearWorldWindow();
    s.setPixel({2.5f, 3.5f}, 7);  // pixels again, rounded ties to even
    EXPECT_EQ(h.pixel(2, 4), 7);
}

TEST(Blocks, CaptureAndPasteMustLieWhollyOnTheScreen) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.drawEllipse({320, 175}, 50, 3, 1.0f);
    // The corners come bottom right first and both are included: 370 - 270 + 1 = 101.
    const PixelBlock tile = s.captureBlock({370, 225}, {270, 125});
    ASSERT_EQ(tile.width, 101);
    ASSERT_EQ(tile.height, 101);
    s.clearScreen();
    s.pasteBlock({539, 249}, tile);  // bottom-right corner exactly at (639, 349)
    // Column 50 of the block's top row is the topmost point of the circle, originally at (320,
    // 125). The screen was cleared in between, so the pixel can only come from the paste.
    EXPECT_EQ(h.pixel(539 + 50, 249), 3);
    // 540 + 101 columns would end at column 640, one past the edge; the block is refused, not
    // clipped.
    EXPECT_THROW(s.pasteBlock({540, 0}, tile), ServiceFailure);
    EXPECT_THROW(s.pasteBlock({-1, 0}, tile), ServiceFailure);
    EXPECT_THROW(s.captureBlock({600, 300}, {640, 340}), ServiceFailure);
}

TEST(Modes, ChangingModeClearsAndResetsButTheSameModeDoesNothing) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.setPixel({5, 5}, 9);
    s.setPaletteEntry(1, 40);
    s.setWorldWindow({0, 0}, {10, 10});
    // The mode is already this one, so the pixel and the world window must survive.
    s.setScreenMode(ScreenMode::ega640x350x16);
    EXPECT_EQ(h.pixel(5, 5), 9);
    EXPECT_TRUE(s.worldWindowOn());
    s.setScreenMode(ScreenMode::ega320x200x16);
    EXPECT_EQ(h.pixel(5, 5), 0);
    EXPECT_FALSE(s.worldWindowOn());
    EXPECT_EQ(s.paletteColours()[1], 1);
    // The cursor goes to the middle of the new mode, 320 / 2.
    EXPECT_EQ(s.cursor().x, 160);
    s.setModeAvailable(ScreenMode::ega640x350x16, false);
    try {
        s.setScreenMode(ScreenMode::ega640x350x16);
        FAIL();
    } catch (const ServiceFailure& f) {
        EXPECT_EQ(f.number(), 5);
    }
    // The refused change must leave the current mode in place.
    EXPECT_EQ(s.mode(), ScreenMode::ega320x200x16);
}

TEST(Palette, ValuesByModeAndTheirColours) {
    struct Case {
        ScreenMode mode;
        int value;
        std::uint8_t ega;
        std::uint32_t rgb;
    };
    // In the 350-line mode a value is itself a six-bit colour: the low three bits add 0xAA to
    // blue, green and red, the next three add 0x55. So 20 = 16 + 4 is red 0xAA with green 0x55. In
    // the 200-line modes the value is a standard colour that is first translated, as 6 to 20 and 8
    // to 56.
    const Case cases[] = {
        {ScreenMode::ega640x350x16, 20, 20, 0xAA5500},   // EGA brown
        {ScreenMode::ega640x350x16, 8, 8, 0x000055},     // low-weight blue
        {ScreenMode::ega640x350x16, 63, 63, 0xFFFFFF},
        {ScreenMode::ega320x200x16, 6, 20, 0xAA5500},    // standard colour 6 is brown
        {ScreenMode::ega320x200x16, 8, 56, 0x555555},    // standard colour 8 is dark grey
        {ScreenMode::ega320x200x16, 15, 63, 0xFFFFFF},
        {ScreenMode::cga320x200x4, 1, 1, 0x0000AA},      // the title's blue background
    };
    for (const Case& c : cases) {
        ShowHarness h(c.mode);
        h.machine.screen().setPaletteEntry(0, c.value);
        EXPECT_EQ(h.machine.screen().paletteColours()[0], c.ega);
        EXPECT_EQ(egaToRgb(c.ega), c.rgb);
    }
    ShowHarness h(ScreenMode::ega320x200x16);
    EXPECT_THROW(h.machine.screen().setPaletteEntry(0, 16), ServiceFailure);
    EXPECT_THROW(h.machine.screen().setPaletteEntry(16, 1), ServiceFailure);
    h.machine.screen().setPaletteEntry(3, -1);
    // After -1 the entry still holds the colour it started with.
    EXPECT_EQ(h.machine.screen().paletteColours()[3], 3);
}

TEST(ReadPixel, OffScreenIsMinusOne) {
    ShowHarness h;
    h.machine.screen().setPixel({3, 4}, 11);
    EXPECT_EQ(h.machine.screen().readPixel({3, 4}), 11);
    EXPECT_EQ(h.machine.screen().readPixel({-1, 4}), -1);
    EXPECT_EQ(h.machine.screen().readPixel({3, 350}), -1);
}

TEST(Coordinates, BeyondSixteenBitsIsAnOverflowFailure) {
    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    s.setWorldWindow({0, 0}, {1, 1});
    try {
        // In a window one unit wide this maps to column 639,000,000, far above the 16-bit limit of
        // 32767.
        s.setPixel({1e6f, 0}, 1);
        FAIL();
    } catch (const ServiceFailure& f) {
        EXPECT_EQ(f.number(), 6);
    }
}

// An untraced setPixel takes a shorter path than a traced one, and both map world points in
// double precision unless that might round differently: every pixel must be the exact one, and
// both paths must leave the same machine behind: pixels, cursor, emulated time, change count,
// failures and what a deadline handler sees in the middle of a call.
TEST(SetPixel, UntracedCallsMatchTracedOnesPointForPoint) {
    // Discards the events; attaching it is enough to put one machine on the traced path.
    struct Ignore : TraceSink {
        void record(const TraceEvent&) override {}
    } sink;
    struct Seen {
        std::int64_t now;
        std::uint64_t changes;
        long cursorX, cursorY;
        bool operator==(const Seen&) const = default;
    };
    DisplayMachine traced, quick;
    traced.meter().setTraceSink(&sink);
    std::vector<Seen> seen[2];
    DisplayMachine* machines[2] = {&traced, &quick};
    for (int i = 0; i < 2; ++i) {
        DisplayMachine& m = *machines[i];
        m.screen().powerOn(ScreenMode::ega640x350x16);
        // The handler records what is visible when the deadline falls, then sets the next one
        // itself so that sampling goes on. It holds references to the machine and its list, which
        // both outlive this loop.
        m.time().setDeadlineHandler([&m, &v = seen[i]] {
            v.push_back({m.time().now(), m.screen().changeCount(), m.screen().cursor().x, m.screen().cursor().y});
            m.time().setDeadline(m.time().now() + 7'777'777);
        });
        m.time().setDeadline(5'000'000);
    }

    // Points on and off the screen, ties of the rounding at every distance up to a few float
    // steps, values beyond 16 bits and NaN; with no world window and with three of them.
    std::mt19937 g(11);
    std::uniform_real_distribution<float> wide(-800, 800), unit(-1, 1);
    const struct { bool on; Point a, b; } windows[] = {
        {false, {}, {}}, {true, {-50, -50}, {50, 50}}, {true, {-1000, -1000}, {1000, 1000}}, {true, {0.1f, 3}, {0.7f, 3.25f}},
        // 639 * 49 / 1024 by 349 * 49 / 1024: exact ties whose double-precision images miss the
        // half, since the scale 1024 / 49 has no binary fraction.
        {true, {0, 0}, {30.5771484375f, 16.701171875f}}};
    const int attributes[] = {-1, 0, 5, 15, 99};
    for (const auto& w : windows) {
        std::vector<Point> points;
        for (int i = 0; i < 400; ++i) points.push_back({wide(g), wide(g)});
        for (int k = -3; k <= 3; ++k)
            for (int i = 0; i < 100; ++i) {
                // A world point that maps to within k float steps of a half pixel.
                const float hx = i * 6 + 1.5f, hy = i * 3 + 1.5f;
                // The mapping run backwards, with y measured down from the window's top. In the
                // window from -50 to 50, column 1.5 comes from -50 + 1.5 * 100 / 639, about
                // -49.765.
                Point p = w.on ? Point{static_cast<Real>(w.a.x + hx * (w.b.x - w.a.x) / 639.0L),
                                       static_cast<Real>(w.b.y - hy * (w.b.y - w.a.y) / 349.0L)}
                               : Point{hx, hy};
                // Moves the point |k| representable floats up or down, to fall just beside the
                // tie; k = 0 leaves it as computed.
                for (int s = 0; s < std::abs(k); ++s) {
                    p.x = std::nextafter(p.x, k > 0 ? 1e9f : -1e9f);
                    p.y = std::nextafter(p.y, k > 0 ? 1e9f : -1e9f);
                }
                points.push_back(p);
            }
        points.push_back({40000, 1});
        points.push_back({1, -40000});
        points.push_back({std::nanf(""), 3});
        // With a window, x maps to about column 639,000,000. Without one, x rounds to 32767, the
        // last value that fits 16 bits, and y to 32768, the first that does not.
        points.push_back(w.on ? Point{w.a.x + 1e6f * (w.b.x - w.a.x), 0} : Point{32767.4f, 32767.6f});
        for (int i = 0; i < 2; ++i) {
            RasterSurface& s = machines[i]->screen();
            if (w.on) s.setWorldWindow(w.a, w.b); else s.clearWorldWindow();
        }
        for (std::size_t n = 0; n < points.size(); ++n) {
            // Every 97th call uses the invalid attribute -2, so failures fall between good calls
            // and the state after them is compared too.
            const int attribute = n % 97 == 0 ? -2 : attributes[n % 5];
            bool failed[2];
            for (int i = 0; i < 2; ++i) {
                try {
                    machines[i]->screen().setPixel(points[n], attribute);
                    failed[i] = false;
                } catch (const ServiceFailure&) {
                    failed[i] = true;
                }
            }
            const RasterSurface &a = traced.screen(), &b = quick.screen();
            ASSERT_EQ(failed[0], failed[1]) << points[n].x << ", " << points[n].y;
            if (!failed[0]) {
                // The pixel is the extended-precision expression, rounded ties to even.
                const Point p = points[n];
                // The operands are widened before the subtraction and multiplied before the
                // division, so no float rounding enters the expected value.
                const Ext x = w.on ? (static_cast<Ext>(p.x) - w.a.x) * 639 / (static_cast<Ext>(w.b.x) - w.a.x) : p.x;
                const Ext y = w.on ? (static_cast<Ext>(w.b.y) - p.y) * 349 / (static_cast<Ext>(w.b.y) - w.a.y) : p.y;
                ASSERT_EQ(a.cursor().x, lrint(x)) << p.x << ", " << p.y;
                ASSERT_EQ(a.cursor().y, lrint(y)) << p.x << ", " << p.y;
            }
            // Also checked after a failure, where both machines must have left the cursor, the
            // time and the change count alike.
            ASSERT_EQ(a.cursor().x, b.cursor().x) << points[n].x << ", " << points[n].y;
            ASSERT_EQ(a.cursor().y, b.cursor().y) << points[n].x << ", " << points[n].y;
            ASSERT_EQ(traced.time().now(), quick.time().now());
            ASSERT_EQ(a.changeCount(), b.changeCount());
        }
    }
    EXPECT_EQ(0, std::memcmp(traced.screen().pixels(), quick.screen().pixels(), RasterSurface::kPixelCount));
    // Without this, two empty lists would compare equal and the handler check would prove nothing.
    EXPECT_GT(seen[0].size(), 100u);
    EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace
}  // namespace aw
