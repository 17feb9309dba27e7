// Trig Scatter, Sine Harmonics, Corner Fan, Twin Fans, the turtle step and the turtle spirals:
// loop counts under single precision, where the key poll sits and what a key does, the gates and
// the world window each pattern leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "patterns/Patterns.h"
#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::call;
using test::Ending;
using test::Event;
using test::ShowHarness;
using Pattern = void (*)(ShowContext&);

// ---- Trig Scatter ---------------------------------------------------------------------------

TEST(TrigScatter, SetsEveryPointOfTheSinglePrecisionLoopInsideTheBand) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(trigScatter), Ending::returned);

    const std::vector<Event> pixels = h.calls(Op::setPixel);
    ASSERT_EQ(pixels.size(), 33339u);
    EXPECT_EQ(h.count(Op::random), 33339);
    EXPECT_EQ(h.count(Op::pollKey), 33339);
    EXPECT_EQ(static_cast<float>(pixels.front().number(0)), -50.0f);
    EXPECT_EQ(static_cast<float>(pixels.back().number(0)), 49.997833f);

    // Preparation, then per point: one draw, the pixel, one poll; the wait gate closes.
    const std::vector<Op> names = h.ops();
    const std::vector<Op> head(names.begin(), names.begin() + 6);
    EXPECT_EQ(head, (std::vector<Op>{Op::clearScreen, Op::loadPaletteSet, Op::setWorldWindow, Op::random,
                                     Op::setPixel, Op::pollKey}));
    EXPECT_EQ(h.trace[1], call(Op::loadPaletteSet, 0));
    EXPECT_EQ(h.trace[2], call(Op::setWorldWindow, -50, -50, 50, 50));
    EXPECT_EQ(names.back(), Op::waitKey);

    // The first point starts from height 0: c = 20 and y = 20 + random() / 3, attribute 1.
    const double firstRandom = h.trace[3].numberResult();
    const std::vector<double> first = pixels.front().numbers();
    EXPECT_EQ(static_cast<float>(first[1]), static_cast<float>(20 + static_cast<Ext>(firstRandom) / 3));
    EXPECT_EQ(first[2], 1);

    // Each height feeds the next through its sine: for the next few points, the draw just
    // before the pixel and the height before it give the new height.
    float previous = static_cast<float>(first[1]);
    for (int k = 1; k <= 5; ++k) {
        const std::vector<double> p = h.trace[3 + 3 * k + 1].numbers();
        const long double r = h.trace[3 + 3 * k].numberResult();
        const long double c = std::nearbyint(std::cos(static_cast<long double>(static_cast<float>(p[0])) / 4) * 20);
        EXPECT_EQ(static_cast<float>(p[1]), static_cast<float>(c + std::sin(static_cast<long double>(previous)) * 14 + r / 3))
            << h.trace[3 + 3 * k + 1];
        previous = static_cast<float>(p[1]);
    }

    // Every point lies in the band about its wave level, with an attribute 1-14 from the distance.
    for (const Event& line : pixels) {
        const std::vector<double> p = line.numbers();
        const double c = std::nearbyint(std::cos(static_cast<long double>(static_cast<float>(p[0])) / 4) * 20);
        ASSERT_GE(p[1], c - 14) << line;
        ASSERT_LE(p[1], c + 14 + 1.0 / 3) << line;
        ASSERT_EQ(p[2], static_cast<long>(std::nearbyint(std::fabs(c - p[1]))) % 14 + 1) << line;
        ASSERT_TRUE(p[0] >= -50 && p[0] <= 50);
    }
}

TEST(TrigScatter, LeavesItsWorldWindowInForceForTheWaitGateAndSineHarmonicsRemovesIt) {
    ShowHarness h;
    h.pressAfter(Op::setPixel, 10, "a");
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(trigScatter), Ending::returned);
    EXPECT_TRUE(h.machine.screen().worldWindowOn());

    h.trace.clear();
    h.pressAfter(Op::drawLineTo, 1, "a");
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(sineHarmonics), Ending::returned);
    EXPECT_EQ(h.trace.front(), call(Op::clearWorldWindow));
    EXPECT_FALSE(h.machine.screen().worldWindowOn());
    // In pixels, the first point of curve 1 is (0, cos(-320) * 7 + 175) = (0, 181.37).
    EXPECT_EQ(h.pixel(0, 181), 2);
}

// ---- Sine Harmonics -------------------------------------------------------------------------

TEST(SineHarmonics, DrawsEachCurveWithItsSinglePrecisionStep) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(sineHarmonics), Ending::returned);
    EXPECT_EQ(h.count(Op::drawLineTo), 33046);
    EXPECT_EQ(h.count(Op::pollKey), 33046);
    EXPECT_TRUE(h.trace.back().is(Op::waitKey));

    // Split the trace into curves: each starts with a setPixel in the default attribute.
    struct Curve {
        std::vector<double> start;
        std::vector<std::vector<double>> samples;
    };
    std::vector<Curve> curves;
    for (const Event& e : h.trace) {
        if (e.is(Op::setPixel)) curves.push_back({e.numbers(), {}});
        if (e.is(Op::drawLineTo)) curves.back().samples.push_back(e.numbers());
    }
    ASSERT_EQ(curves.size(), 34u);

    struct Expect {
        int curve;
        std::size_t samples;
        float lastX;  // screen x of the last sample, x + 320
    };
    const Expect table[] = {{1, 2561, 640.0f}, {6, 1281, 640.0f}, {9, 1585, NAN}, {34, 420, 319.35733f + 320}};
    for (const Expect& e : table) {
        const Curve& c = curves[e.curve - 1];
        EXPECT_EQ(c.samples.size(), e.samples) << "curve " << e.curve;
        if (!std::isnan(e.lastX)) {
            EXPECT_EQ(static_cast<float>(c.samples.back()[0]), e.lastX) << "curve " << e.curve;
        }
    }

    // Attributes 2..14, 1, 2..14, 1, 2..7 over the 34 curves; the cursor is placed in the
    // default attribute and the first, zero-length segment paints that point again.
    const int attributes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3, 4,
                              5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 34; ++i) {
        const Curve& c = curves[i];
        EXPECT_EQ(c.start[0], 0);
        EXPECT_EQ(c.start[2], -1);
        EXPECT_EQ(c.samples.front()[0], 0);
        EXPECT_EQ(static_cast<float>(c.samples.front()[1]), static_cast<float>(c.start[1])) << "curve " << i + 1;
        for (const std::vector<double>& s : c.samples) ASSERT_EQ(s[2], attributes[i]) << "curve " << i + 1;
    }

    // The widest curve swings from 3.01 to 346.99 and starts at its top.
    EXPECT_NEAR(curves[33].start[1], 3.01, 0.005);
    for (const std::vector<double>& s : curves[33].samples) {
        ASSERT_GE(s[1], 3.01 - 0.005);
        ASSERT_LE(s[1], 346.99 + 0.005);
    }
}

TEST(SineHarmonics, AKeyLeavesTheCurveUnfinishedAndDrawsNoFurtherCurve) {
    ShowHarness h;
    h.pressAfter(Op::drawLineTo, 2561 + 100, "a");  // the 100th segment of curve 2
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(sineHarmonics), Ending::returned);
    EXPECT_EQ(h.count(Op::drawLineTo), 2661);
    EXPECT_EQ(h.count(Op::setPixel), 2);
    EXPECT_TRUE(h.trace.back().is(Op::waitKey));
}

// ---- the four patterns that discard their key -----------------------------------------------

struct DiscardingRow {
    const char* name;
    Pattern pattern;
    Op drawOp;  // the drawing call after which the pattern polls
    int drawsPerPoll;
};

const DiscardingRow kDiscardingRows[] = {
    {"Trig Scatter", trigScatter, Op::setPixel, 1},
    {"Sine Harmonics", sineHarmonics, Op::drawLineTo, 1},
    {"Corner Fan", cornerFan, Op::drawLine, 1},
    {"Twin Fans", twinFans, Op::drawLine, 2},
};

TEST(DiscardedKey, EscStopsTheDrawingOnlyAndTheWaitGateAlone) {
    for (const DiscardingRow& row : kDiscardingRows) {
        for (int stopAfter : {1, 37}) {
            // ESC while drawing: the drawing stops after the poll that sees it, the remembered key
            // stays as it was, and the wait gate reads a fresh key.
            ShowHarness h;
            h.show.rememberedKey = "r";
            h.pressAfter(row.drawOp, stopAfter, kEsc);
            h.gateKeys = {"x"};
            EXPECT_EQ(h.run(row.pattern), Ending::returned) << row.name;
            const int draws = (stopAfter + row.drawsPerPoll - 1) / row.drawsPerPoll * row.drawsPerPoll;
            EXPECT_EQ(h.count(row.drawOp), draws) << row.name << " key after " << stopAfter;
            EXPECT_EQ(h.show.rememberedKey, "r") << row.name;
            ASSERT_GE(h.trace.size(), 2u);
            EXPECT_EQ(h.trace[h.trace.size() - 2], call(Op::pollKey).returns(kEsc)) << row.name;
            EXPECT_EQ(h.trace.back(), call(Op::waitKey).returns("x")) << row.name;
        }
        // ESC at the wait gate ends the show.
        ShowHarness h;
        h.pressAfter(row.drawOp, 3, "a");
        h.gateKeys = {kEsc};
        EXPECT_EQ(h.run(row.pattern), Ending::showEnded) << row.name;
    }
}

// ---- Corner Fan and Twin Fans ---------------------------------------------------------------

TEST(CornerFan, FifteenFansWidestFirst) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(cornerFan), Ending::returned);
    const std::vector<Event> lines = h.calls(Op::drawLine);
    ASSERT_EQ(lines.size(), 1065u);
    EXPECT_EQ(h.count(Op::pollKey), 1065);
    EXPECT_EQ(lines.front(), call(Op::drawLine, 15, 70, 640, 350, 15));

    const int farX[] = {640, 597, 555, 512, 469, 427, 384, 341, 299, 256, 213, 171, 128, 85, 43};
    for (int k = 0; k < 15; ++k) {
        const int n = 15 - k;
        for (int j = 0; j <= 70; ++j) {
            const int m = 70 - j;
            const std::vector<double> p = lines[k * 71 + j].numbers();
            ASSERT_EQ(p, (std::vector<double>{double(n), double(m), double(farX[k]), 5.0 * m, double(n)}))
                << lines[k * 71 + j];
        }
    }
}

TEST(CornerFan, AKeyBeforeTheFirstPollLeavesOneLine) {
    ShowHarness h;
    h.pressAfter(Op::drawLine, 1, "a");
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(cornerFan), Ending::returned);
    EXPECT_EQ(h.calls(Op::drawLine), (std::vector<Event>{call(Op::drawLine, 15, 70, 640, 350, 15)}));
    // The far end lies one pixel beyond the corner and is clipped; the near end is drawn.
    EXPECT_EQ(h.pixel(15, 70), 15);
    EXPECT_EQ(h.pixel(638, 349), 15);
    EXPECT_EQ(h.pixel(639, 349), 0);
}

TEST(TwinFans, SixtyPairsEachTurnedHalfATurnAboutTheCentre) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(twinFans), Ending::returned);
    const std::vector<Event> lines = h.calls(Op::drawLine);
    ASSERT_EQ(lines.size(), 8520u);
    EXPECT_EQ(h.count(Op::pollKey), 4260);

    // Attributes 2, 1, 15, 14, ..., 3, four times over.
    std::vector<int> cycle = {2, 1};
    for (int c = 15; c >= 3; --c) cycle.push_back(c);
    for (int k = 0; k < 60; ++k) {
        const int a = 60 - k;
        for (int j = 0; j <= 70; ++j) {
            const int b = 70 - j;
            const std::size_t at = 2 * (static_cast<std::size_t>(k) * 71 + j);
            const std::vector<double> first = lines[at].numbers(), twin = lines[at + 1].numbers();
            ASSERT_EQ(first, (std::vector<double>{double(a), double(b), 640, 5.0 * b, double(cycle[k % 15])}))
                << lines[at];
            ASSERT_EQ(twin, (std::vector<double>{640 - first[0], 350 - first[1], 640 - first[2], 350 - first[3],
                                                 first[4]}))
                << lines[at + 1];
        }
    }
}

// ---- turtleStep -----------------------------------------------------------------------------

TEST(TurtleStep, MovesByTheRoundedComponentsOfItsSinglePrecisionAngle) {
    struct Case {
        int heading, length, dx, dy;
    };
    std::vector<Case> cases;
    // Along the axes the small cosine or sine left by the single-precision angle rounds away.
    for (int length : {1, 2, 20, 499, 1900, 3200}) {
        cases.push_back({0, length, length, 0});
        cases.push_back({90, length, 0, length});
        cases.push_back({180, length, -length, 0});
        cases.push_back({270, length, 0, -length});
    }
    cases.push_back({96, 22, -2, 22});  // Turtle Star 96's second line
    // Products within 1e-4 of a half: the first is misrounded through a single-precision
    // intermediate, the second by an angle not rounded to single precision.
    cases.push_back({6, 3012, 2995, 315});
    cases.push_back({37, 2565, 2049, 1544});

    for (const Case& c : cases) {
        ShowHarness h;
        h.machine.screen().setWorldWindow({-1000, -1000}, {1000, 1000});
        Int x = 7, y = -5;
        turtleStep(h.machine.screen(), x, y, static_cast<Int>(c.length), static_cast<Int>(c.heading), 3);
        EXPECT_EQ(x, 7 + c.dx) << c.heading << " " << c.length;
        EXPECT_EQ(y, -5 + c.dy) << c.heading << " " << c.length;
        ASSERT_EQ(h.trace.size(), 2u);
        EXPECT_EQ(h.trace[1], call(Op::drawLine, 7, -5, x, y, 3));
    }
}

// ---- the turtle spirals -----------------------------------------------------------------------

// Each line starts where the one before ended, from the centre.
void expectConnectedPath(const std::vector<Event>& lines, const char* name) {
    double x = 0, y = 0;
    for (const Event& line : lines) {
        const std::vector<double> p = line.numbers();
        ASSERT_EQ(p[0], x) << name << ": " << line;
        ASSERT_EQ(p[1], y) << name << ": " << line;
        x = p[2];
        y = p[3];
    }
}

TEST(TurtleStars, Star145DrawsOverStar96WithItsWindowAndPalette) {
    ShowHarness h;
    h.gateKeys = {"x"};
    h.show.rememberedKey = kEsc;  // a stale key: each poll overwrites it before the ESC gate
    ASSERT_EQ(h.run(turtleStar96), Ending::returned);
    EXPECT_EQ(h.trace[0], call(Op::clearScreen));
    EXPECT_EQ(h.trace[1], call(Op::setWorldWindow, -1000, -1000, 1000, 1000));
    EXPECT_EQ(h.trace[2], call(Op::loadPaletteSet, 5));
    const std::vector<Event> star96 = h.calls(Op::drawLine);
    ASSERT_EQ(star96.size(), 1591u);
    EXPECT_EQ(h.count(Op::pollKey), 1591);
    EXPECT_EQ(star96[0], call(Op::drawLine, 0, 0, 20, 0, 1));
    EXPECT_EQ(star96[1], call(Op::drawLine, 20, 0, 18, 22, 3));
    expectConnectedPath(star96, "Turtle Star 96");
    const int attributes96[] = {1, 3, 5, 7, 9};
    for (std::size_t k = 0; k < star96.size(); ++k) ASSERT_EQ(star96[k].number(4), attributes96[k % 5]);
    EXPECT_EQ(h.show.rememberedKey, "");

    const std::vector<std::uint8_t> before(h.machine.screen().pixels(), h.machine.screen().pixels() + 640 * 350);
    const auto paletteBefore = h.machine.screen().paletteColours();
    h.trace.clear();
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(turtleStar145), Ending::returned);
    EXPECT_EQ(h.count(Op::clearScreen) + h.count(Op::setWorldWindow) + h.count(Op::loadPaletteSet), 0);
    const std::vector<Event> star145 = h.calls(Op::drawLine);
    ASSERT_EQ(star145.size(), 941u);
    EXPECT_EQ(star145[0], call(Op::drawLine, 0, 0, 20, 0, 1));
    EXPECT_EQ(star145[1], call(Op::drawLine, 20, 0, 2, 13, 2));
    expectConnectedPath(star145, "Turtle Star 145");
    const int attributes145[] = {1, 2, 3, 4, 0};
    for (std::size_t k = 0; k < star145.size(); ++k) ASSERT_EQ(star145[k].number(4), attributes145[k % 5]);
    // Still the world window and the palette of Turtle Star 96.
    EXPECT_TRUE(h.machine.screen().worldWindowOn());
    EXPECT_EQ(h.machine.screen().paletteColours(), paletteBefore);
    // Pixels of the first picture that the second does not cross survive.
    int kept = 0;
    for (std::size_t i = 0; i < before.size(); ++i) kept += before[i] != 0 && h.machine.screen().pixels()[i] == before[i];
    EXPECT_GT(kept, 1000);
}

// The whole lengths each line's move fits, narrowed by the lengths starting at 1 and growing
// by 0 or 1 per line, forward and then backward. A move fits two lengths at a few headings, so a
// few lines keep two candidates; an empty set means the moves break the growth rule.
std::vector<std::vector<int>> squareSpiralLengths(const std::vector<Event>& lines) {
    const std::size_t n = lines.size();
    std::vector<std::vector<int>> fits(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::vector<double> p = lines[k].numbers();
        const double dx = p[2] - p[0], dy = p[3] - p[1];
        const double theta = static_cast<double>((89 * k) % 360) * 3.14159265358979 / 180;
        for (int length = 1; length <= (k == 0 ? 1 : 500); ++length) {
            if (std::fabs(length * std::cos(theta) - dx) <= 0.5001 && std::fabs(length * std::sin(theta) - dy) <= 0.5001)
                fits[k].push_back(length);
        }
    }
    auto narrow = [](std::vector<int>& set, const std::vector<int>& neighbour, int direction) {
        std::vector<int> out;
        for (int length : set)
            for (int other : neighbour)
                if ((length - other) * direction == 0 || (length - other) * direction == 1) {
                    out.push_back(length);
                    break;
                }
        set = out;
    };
    for (std::size_t k = 1; k < n; ++k) narrow(fits[k], fits[k - 1], 1);
    for (std::size_t k = n - 1; k-- > 0;) narrow(fits[k], fits[k + 1], -1);
    return fits;
}

TEST(SquareSpiral, LengthsFollowTheSinglePrecisionSum) {
    ShowHarness h;
    h.gateKeys = {"x"};
    ASSERT_EQ(h.run(squareSpiral), Ending::returned);
    const std::vector<Event> head(h.trace.begin(), h.trace.begin() + 4);
    EXPECT_EQ(head, (std::vector<Event>{call(Op::resetPalette), call(Op::clearScreen), call(Op::loadPaletteSet, 0),
                                        call(Op::setWorldWindow, -360, -360, 360, 360)}));
    const std::vector<Event> lines = h.calls(Op::drawLine);
    ASSERT_EQ(lines.size(), 555u);
    expectConnectedPath(lines, "Square Spiral");
    const int attributes[] = {1, 5, 9, 13};
    for (std::size_t k = 0; k < lines.size(); ++k) ASSERT_EQ(lines[k].number(4), attributes[k % 4]);

    // 555 lines growing by 0 or 1 from 1 to 499: every length occurs, 56 of them twice. The sum
    // reaches 9.999999 on the eleventh pass, so 9 comes twice and 10 once after it.
    const std::vector<std::vector<int>> lengths = squareSpiralLengths(lines);
    for (std::size_t k = 0; k < lengths.size(); ++k) ASSERT_FALSE(lengths[k].empty()) << "line " << k + 1;
    const int first[] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11};
    for (std::size_t k = 0; k < std::size(first); ++k) EXPECT_EQ(lengths[k], std::vector<int>{first[k]}) << k + 1;
    EXPECT_EQ(lengths.back(), std::vector<int>{499});
    std::map<int, int> occurrences;
    for (const std::vector<int>& fit : lengths)
        if (fit.size() == 1) ++occurrences[fit[0]];
    for (const auto& [length, times] : occurrences) EXPECT_LE(times, 2) << "length " << length;
    // The window stays in force for the next pattern.
    EXPECT_TRUE(h.machine.screen().worldWindowOn());
}

struct RememberingRow {
    const char* name;
    Pattern pattern;
};

const RememberingRow kTurtleRows[] = {
    {"Turtle Star 96", turtleStar96},
    {"Turtle Star 145", turtleStar145},
    {"Square Spiral", squareSpiral},
};

TEST(RememberedKey, AKeyEndsTheTurtleLineItFollowsAndEscEndsTheShowAtTheEscGate) {
    for (const RememberingRow& row : kTurtleRows) {
        {
            ShowHarness h;
            h.machine.screen().setWorldWindow({-1000, -1000}, {1000, 1000});  // as Turtle Star 96 leaves it
            h.pressAfter(Op::drawLine, 5, "a");
            h.gateKeys = {"x"};
            EXPECT_EQ(h.run(row.pattern), Ending::returned) << row.name;
            EXPECT_EQ(h.count(Op::drawLine), 5) << row.name;
            EXPECT_EQ(h.show.rememberedKey, "a") << row.name;
            EXPECT_EQ(h.trace.back(), call(Op::waitKey).returns("x")) << row.name;
        }
        {
            ShowHarness h;
            h.machine.screen().setWorldWindow({-1000, -1000}, {1000, 1000});
            h.pressAfter(Op::drawLine, 5, kEsc);
            EXPECT_EQ(h.run(row.pattern), Ending::showEnded) << row.name;
            EXPECT_EQ(h.count(Op::drawLine), 5) << row.name;
            EXPECT_EQ(h.count(Op::waitKey), 0) << row.name;
        }
        {
            ShowHarness h;
            h.machine.screen().setWorldWindow({-1000, -1000}, {1000, 1000});
            h.pressAfter(Op::drawLine, 5, "a");
            h.gateKeys = {kEsc};
            EXPECT_EQ(h.run(row.pattern), Ending::showEnded) << row.name;
        }
    }
}

}  // namespace
}  // namespace aw
