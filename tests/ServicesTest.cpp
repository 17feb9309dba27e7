/*
 * Checks the services a show runs on: number and text printing, key input, the clock, timed
 * pauses, random numbers and the trace. The tests build a ShowHarness of their own, call a service
 * through h.show or h.machine, then read the outcome back as row text, pixels, pending keys or
 * emulated time. Only the last test needs no harness, as it formats trace events directly. Time is
 * read from the machine and not from the computer's clock, so the limits on pauses are limits on
 * emulated time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::ShowHarness;

// Built from a character list because a literal starting with a zero byte would give an empty
// string. An extended key is this pair, zero and then scan code.
const std::string kUp{'\0', 'H'};

TEST(PrintNumber, SignOrSpaceDigitsAndOneSpace) {
    struct Case {
        long n;
        const char* text;
    };
    // The first place holds a minus or a space, so 5 and -7 both take three characters and leave
    // the column at 4.
    const Case cases[] = {{5, " 5 "}, {0, " 0 "}, {-7, "-7 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const Case& c : cases) {
        ShowHarness h(ScreenMode::text80x25);
        h.show.text.printNumber(c.n);
        EXPECT_EQ(h.show.text.rowText(1).substr(0, std::string(c.text).size()), c.text);
        EXPECT_EQ(h.show.text.column(), 1 + static_cast<int>(std::string(c.text).size()));
    }
}

TEST(TextConsole, PrintLineScrollsRowsOneToTwentyFourButNotTwentyFive) {
    ShowHarness h(ScreenMode::text80x25);
    TextConsole& t = h.show.text;
    t.locate(25, 1);
    t.printText("status");
    t.locate(1, 1);
    for (int i = 1; i <= 25; ++i) t.printLine("line " + std::to_string(i));
    EXPECT_EQ(t.rowText(1).substr(0, 6), "line 3");
    EXPECT_EQ(t.rowText(23).substr(0, 7), "line 25");
    EXPECT_EQ(t.rowText(25).substr(0, 6), "status");
    EXPECT_EQ(t.row(), 24);
}

TEST(TextConsole, EightyCharactersOnTheLastRowDoNotScroll) {
    ShowHarness h(ScreenMode::text80x25);
    TextConsole& t = h.show.text;
    t.locate(24, 1);
    t.printText("top");
    t.locate(25, 1);
    // The 80th character fills the last column. If the cursor wrapped at once, the rows above
    // would move and "top" would leave row 24.
    t.printText(std::string(80, 'x'));
    EXPECT_EQ(t.rowText(24).substr(0, 3), "top");
    EXPECT_EQ(t.rowText(25), std::string(80, 'x'));
}

TEST(TextConsole, ClearScreenBlanksTheScrollingAreaInTheBackgroundColour) {
    ShowHarness h(ScreenMode::text80x25);
    TextConsole& t = h.show.text;
    t.locate(25, 1);
    t.printText("kept");
    t.setTextColour(15, 1);
    h.show.screen.clearScreen();
    EXPECT_EQ(t.cell(3, 3).bg, 1);
    EXPECT_EQ(h.pixel(100, 100), 1);
    EXPECT_EQ(t.rowText(25).substr(0, 4), "kept");
    EXPECT_EQ(t.row(), 1);
    EXPECT_EQ(t.column(), 1);
    // The limits differ: a text colour goes up to 15, a background only up to 7.
    EXPECT_THROW(t.setTextColour(16, 0), ServiceFailure);
    EXPECT_THROW(t.setTextColour(1, 8), ServiceFailure);
    EXPECT_THROW(t.locate(26, 1), ServiceFailure);
    EXPECT_THROW(t.locate(1, 81), ServiceFailure);
}

TEST(TextConsole, GraphicsTextRedrawsTheWholeCellInTheDefaultAttribute) {
    ShowHarness h(ScreenMode::cga320x200x4);
    // Colour 2 is neither the text's colour nor its background, so a pixel the character left
    // untouched would show up in the set below.
    h.show.screen.floodFill({0, 0}, 2);
    h.show.text.locate(1, 1);
    h.show.text.printText("*");
    std::set<int> cell;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) cell.insert(h.pixel(x, y));
    EXPECT_EQ(cell, (std::set<int>{0, 3}));
    EXPECT_EQ(h.pixel(8, 0), 2);
    // Cells 8 pixels wide give 40 columns across 320 pixels, so 41 is the first column refused.
    EXPECT_THROW(h.show.text.locate(1, 41), ServiceFailure);
}

TEST(Keyboard, ExtendedKeysAtPollKeyAndWaitKey) {
    ShowHarness h;
    KeyboardInput& k = h.machine.keyboard();
    k.press(kUp);
    k.press("a");
    EXPECT_EQ(k.pollKey(), kUp);  // two characters at once
    EXPECT_EQ(k.pollKey(), "a");
    EXPECT_EQ(k.pollKey(), "");
    k.press(kUp);
    k.press("b");
    // waitKey hands out one character at a time: the zero now, and the scan code "H" at its next
    // call, even though "b" was polled in between.
    EXPECT_EQ(k.waitKey(), std::string(1, '\0'));
    EXPECT_EQ(k.pollKey(), "b");  // pollKey does not see the held-back scan code
    EXPECT_EQ(k.waitKey(), "H");
    // A fresh start forgets what was typed ahead, a held-back scan code too.
    k.press(kUp);
    k.press("c");
    EXPECT_EQ(k.waitKey(), std::string(1, '\0'));
    k.forgetTypedAhead();
    EXPECT_EQ(k.pending(), 0u);
    k.press("d");
    // Had the "H" of the forgotten key been kept, it would come out here ahead of "d".
    EXPECT_EQ(k.waitKey(), "d");
}

TEST(Keyboard, BufferIsBounded) {
    ShowHarness h;
    KeyboardInput& k = h.machine.keyboard();
    // Presses beyond the capacity are dropped without an error.
    for (int i = 0; i < 5000; ++i) k.press("z");
    EXPECT_EQ(k.pending(), KeyboardInput::kCapacity);
}

TEST(Clock, ReadsInTicksFromTheStartTimeAndWrapsAtMidnight) {
    ShowHarness h;
    ShowClock& c = h.machine.clock();
    c.setStartTimeOfDay(3600 * kNsPerSecond);
    const Real first = c.readingAt(0);
    // A reading is rounded down to a tick, so it may lag the true time, but by less than 0.056 s.
    EXPECT_LE(first, 3600.0f);
    EXPECT_GT(first, 3600.0f - 0.056f);
    EXPECT_EQ(c.readingAt(1'000'000), first);  // 1 ms later: same tick
    EXPECT_NEAR(c.readingAt(kNsPerSecond) - first, 1.0f, 0.06f);
    c.setStartTimeOfDay(86'399 * kNsPerSecond);
    EXPECT_GT(c.readingAt(0), 86398.9f);
    // Two seconds after 86399 s is one second past midnight, so the reading restarts near 1 and
    // does not go on to 86401.
    EXPECT_LT(c.readingAt(2 * kNsPerSecond), 1.1f);
}

TEST(PauseSeconds, WaitsWholeTicksAndSurvivesMidnight) {
    struct Case {
        std::int64_t startNs;
        Real t;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {3600 * kNsPerSecond, 0.0f, 0, 0.001},
        {3600 * kNsPerSecond, 0.06f, 0.055, 0.12},
        {3600 * kNsPerSecond, 1.0f, 0.94, 1.06},
        {86'399'900'000'000, 0.5f, 0.44, 0.56},  // crosses midnight
    };
    for (const Case& c : cases) {
        ShowHarness h;
        h.machine.clock().setStartTimeOfDay(c.startNs);
        const std::int64_t before = h.machine.time().now();
        h.show.pauseSeconds(c.t);
        const double waited = (h.machine.time().now() - before) / 1e9;
        EXPECT_GE(waited, c.minSeconds) << c.t;
        EXPECT_LE(waited, c.maxSeconds) << c.t;
    }
}

TEST(Random, SameSeedSameSequenceInZeroToOne) {
    ShowHarness a, b;
    a.machine.rng().seedRandom(3599.978f);
    b.machine.rng().seedRandom(3599.978f);
    for (int i = 0; i < 1000; ++i) {
        const Real r = a.machine.rng().random();
        // ASSERT stops at the first difference, since one slip would make the rest of the sequence
        // fail too.
        ASSERT_EQ(r, b.machine.rng().random());
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
    b.machine.rng().seedRandom(3600.033f);
    EXPECT_NE(a.machine.rng().random(), b.machine.rng().random());
}

// The text form of the trace, as the trace file writes it: every kind of value and the notes.
TEST(Trace, LinesNameTheCallItsArgumentsAndResult) {
    ShowHarness h;
    test::TraceLines text;
    h.machine.meter().setTraceSink(&text);
    // The press itself leaves no line in the trace; it only gives pollKey a key to return.
    h.machine.keyboard().press("\x1b");
    h.show.screen.drawEllipse({320, 175.5f}, 2.5f, -1, 0.3f);
    h.show.screen.drawEllipse({-0.0f, 0.5f}, 1e-7f);  // no aspect: none written
    h.machine.rng().seedRandom(1e10f);
    h.show.keys.pollKey();
    h.show.screen.readPixel({1, 2});
    h.show.palette.loadPaletteSet(1);  // its sixteen register writes are not traced
    h.show.screen.setScreenMode(ScreenMode::text80x25);
    h.show.text.printText("say \"hi\" \\ \x01\xe9");
    h.show.text.printNumber(-32768);
    h.machine.meter().traceNote(TraceNote::pattern, 3, "Aspect Rings");
    h.machine.meter().traceNote(TraceNote::error, 5, "Illegal function call");
    h.machine.meter().traceNote(TraceNote::endShow);
    // Comparing the whole list also catches extra lines, such as palette register writes. 0.3f
    // appears as 0.300000012 because nine digits show the nearest single-precision value.
    EXPECT_EQ(text.lines, (std::vector<std::string>{
                              "drawEllipse 320 175.5 2.5 -1 0.300000012",
                              "drawEllipse -0 0.5 1.00000001e-07 -1",
                              "seedRandom 1e+10",
                              "pollKey -> \"\\x1b\"",
                              "readPixel 1 2 -> 0",
                              "loadPaletteSet 1",
                              "setScreenMode text",
                              "printText \"say \\\"hi\\\" \\\\ \\x01\\xe9\"",
                              "printNumber -32768",
                              "pattern 3 Aspect Rings",
                              "error 5 Illegal function call",
                              "endShow",
                          }));
    // The sink is declared after the harness and so is destroyed first; detaching it keeps the
    // meter from holding a dangling pointer.
    h.machine.meter().setTraceSink(nullptr);
}

// Reals are written as printf's %.9g writes them, which gives back every single-precision value.
TEST(Trace, RealsAreWrittenAsPrintfWritesThemWithNineDigits) {
    // Picked for the edges: both zeros, the largest value, the smallest normal and subnormal ones,
    // and the change of notation. 123456789.0f is stored as 123456792 and keeps plain digits,
    // while 1e10f becomes 1e+10.
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 2.5f, 1e-7f, 1e-5f, 1e-4f, 123456789.0f,
                                 1e10f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 0.0599999987f, 49.997833f};
    std::uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps, so this gives a fixed, repeatable series of bit patterns.
        // Read as floats they spread over the exponents; infinities and NaNs are skipped.
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float v : values) {
        TraceEvent e;
        // The call serves only to carry one real argument into the line.
        e.startCall(Op::pauseSeconds);
        e.add(v);
        char expected[64];
        std::snprintf(expected, sizeof expected, "pauseSeconds %.9g", static_cast<double>(v));
        ASSERT_EQ(traceLine(e), expected);
    }
}

}  // namespace
}  // namespace aw
