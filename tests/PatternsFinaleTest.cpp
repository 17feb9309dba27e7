// Cross Weave, Crater Field, Box Tunnel, Starburst and Starburst Flash: what each draws and in
// which order, the draws from the random sequence within a step, where the key poll sits and what
// a key does there, the gates, the fade's emulated pauses and the end of the show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "patterns/CrossWeave.h"
#include "patterns/PatternTable.h"
#include "patterns/Patterns.h"
#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::call;
using test::Ending;
using test::Event;
using test::note;
using test::ShowHarness;

// floor(r * n) for a draw read back from the trace.
int below(double r, int n) { return static_cast<int>(std::floor(static_cast<long double>(static_cast<float>(r)) * n)); }

// A harness that also notes the emulated time at which each event was traced.
class TimedHarness : public ShowHarness {
public:
    std::vector<std::int64_t> times;
    void record(const TraceEvent& event) override {
        ShowHarness::record(event);
        times.push_back(machine.time().now());
    }
};

void seed(ShowHarness& h, float value) {
    h.machine.rng().seedRandom(value);
    h.trace.clear();
}

// ---- Pattern table ----------------------------------------------------------------------------

TEST(FinaleTable, RowsTwentyTwoToTwentySixRunTheirPatterns) {
    struct Row {
        int row;
        const char* name;
        void (*run)(ShowContext&);
    };
    const Row rows[] = {{22, "Cross Weave", crossWeave},
                        {23, "Crater Field", craterField},
                        {24, "Box Tunnel", boxTunnel},
                        {25, "Starburst", starburst},
                        {26, "Starburst Flash", starburstFlash}};
    for (const Row& r : rows) {
        EXPECT_STREQ(kPatternTable[r.row - 1].name, r.name);
        EXPECT_EQ(kPatternTable[r.row - 1].run, r.run) << r.name;
    }
}

// ---- Cross Weave ------------------------------------------------------------------------------

TEST(CrossWeave, WeavesTheFourFansWithOnePollPerLineThenFillsAndFades) {
    ShowHarness h;
    h.gateKeys = {"a", "b", "c"};
    ASSERT_EQ(h.run(crossWeave), Ending::returned);

    // The fans: start x, row step, attribute, number of lines, last row.
    struct Fan {
        int x, step, attribute, lines, lastY;
    };
    const Fan fans[] = {{0, 5, 2, 71, 350}, {85, 6, 3, 59, 348}, {170, 8, 4, 44, 344}, {255, 9, 5, 39, 342}};
    const std::vector<Event> lines = h.calls(Op::drawLine);
    ASSERT_EQ(lines.size(), 213u);
    std::size_t k = 0;
    for (const Fan& f : fans) {
        for (int i = 0; i < f.lines; ++i, ++k) {
            const int y = i * f.step;
            ASSERT_EQ(lines[k], call(Op::drawLine, f.x, y, 640 - f.x, 350 - y, f.attribute));
        }
        EXPECT_EQ(lines[k - 1].number(1), f.lastY);
    }

    // Every line is followed by its poll; the ESC gate sees the empty key of the last one.
    std::vector<Op> expected = {Op::resetPalette, Op::clearScreen, Op::loadPaletteSet};
    for (int i = 0; i < 213; ++i) {
        expected.push_back(Op::drawLine);
        expected.push_back(Op::pollKey);
    }
    for (Op op : {Op::setPaletteEntry, Op::waitKey, Op::floodFill, Op::setPixel, Op::waitKey}) expected.push_back(op);
    for (int i = 0; i < 16 * 2 + 16 + 1; ++i) expected.push_back(Op::setPaletteEntry);
    expected.push_back(Op::waitKey);
    EXPECT_EQ(h.ops(), expected);
    EXPECT_EQ(h.trace[2], call(Op::loadPaletteSet, 3));
    EXPECT_EQ(h.show.rememberedKey, "");
    const int weaveEnd = 3 + 2 * 213;
    EXPECT_EQ(h.trace[weaveEnd], call(Op::setPaletteEntry, 1, 0));
    EXPECT_EQ(h.trace[weaveEnd + 2], call(Op::floodFill, 320, 175, 1, 0));
    EXPECT_EQ(h.trace[weaveEnd + 3], call(Op::setPixel, 320, 175, 12));

    EXPECT_EQ(h.pixel(320, 175), 12);
    // The picture is left with attribute 0 black, attribute 1 at colour 1 and the rest of set 3.
    const auto& colours = h.machine.screen().paletteColours();
    EXPECT_EQ(colours[0], 0);
    EXPECT_EQ(colours[1], 1);
    EXPECT_EQ(colours[12], h.show.palette.working()[12]);
}

TEST(CrossWeave, FillTurnsExactlyTheLinePixelsJoinedToTheCentre) {
    // The weave alone (the run stops at the first wait), then the whole pattern.
    ShowHarness weave;
    ASSERT_EQ(weave.run(crossWeave), Ending::waitedForKey);
    ShowHarness h;
    h.gateKeys = {"a", "b", "c"};
    ASSERT_EQ(h.run(crossWeave), Ending::returned);

    // The web's pixels reached from the centre through horizontal and vertical neighbours.
    std::vector<bool> joined(640 * 350, false);
    std::vector<std::pair<int, int>> stack = {{320, 175}};
    joined[175 * 640 + 320] = true;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const std::pair<int, int> next[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& [nx, ny] : next) {
            if (nx < 0 || ny < 0 || nx >= 640 || ny >= 350 || joined[ny * 640 + nx] || weave.pixel(nx, ny) == 0) continue;
            joined[ny * 640 + nx] = true;
            stack.push_back({nx, ny});
        }
    }
    int filled = 0, kept = 0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x == 320 && y == 175) continue;
            const int expected = joined[y * 640 + x] ? 1 : weave.pixel(x, y);
            ASSERT_EQ(h.pixel(x, y), expected) << x << "," << y;
            filled += expected == 1;
            kept += expected >= 2;
        }
    }
    // Both kinds occur: most of the web goes black, lines joined only diagonally keep their colour.
    EXPECT_GT(filled, 10000);
    EXPECT_GT(kept, 0);
}

TEST(CrossWeave, KeyStopsTheWeaveRightAfterTheLineWhosePollSawIt) {
    // Key pressed after the n-th poll: the next poll sees it, so n + 1 lines are drawn; the centre
    // then holds the attribute of the last line, which the fill starts on.
    struct Case {
        int pressedAfterPoll;
        int lines;
        int centreAttribute;
    };
    const Case cases[] = {{0, 1, 2}, {69, 70, 2}, {70, 71, 2}, {71, 72, 3}, {150, 151, 4}, {212, 213, 5}};
    for (const Case& c : cases) {
        ShowHarness h;
        if (c.pressedAfterPoll == 0) h.machine.keyboard().press("k");
        else h.pressAfter(Op::pollKey, c.pressedAfterPoll, "k");
        // No gate key: the run stops at the first wait gate, before the fill.
        ASSERT_EQ(h.run(crossWeave), Ending::waitedForKey);
        EXPECT_EQ(h.count(Op::drawLine), c.lines) << c.pressedAfterPoll;
        EXPECT_EQ(h.count(Op::pollKey), c.lines) << c.pressedAfterPoll;
        EXPECT_EQ(h.show.rememberedKey, "k");
        EXPECT_EQ(h.pixel(320, 175), c.centreAttribute) << c.pressedAfterPoll;
        EXPECT_EQ(h.machine.screen().paletteColours()[1], 0);
    }
}

TEST(CrossWeave, EscInTheWeaveOrAtAnyWaitEndsTheShowThere) {
    // The gate keys offered at the three waits; ESC at one of them ends the show there.
    struct Case {
        std::deque<std::string> gateKeys;
        int fills, fadeEntries;
    };
    const Case cases[] = {
        {{kEsc}, 0, 0},
        {{"a", kEsc}, 1, 0},
        {{"a", "b", kEsc}, 1, 49},
        {{std::string{'\0', 'H'}, kEsc}, 1, 49},  // an arrow key passes the first two waits
    };
    for (const Case& c : cases) {
        ShowHarness h;
        h.gateKeys = c.gateKeys;
        EXPECT_EQ(h.run(crossWeave), Ending::showEnded);
        EXPECT_EQ(h.trace.back(), call(Op::waitKey).returns(kEsc));
        EXPECT_EQ(h.count(Op::floodFill), c.fills);
        EXPECT_EQ(h.count(Op::setPaletteEntry), 1 + c.fadeEntries);
    }

    // ESC while the weave draws: the ESC gate ends the show before any wait.
    ShowHarness h;
    h.pressAfter(Op::pollKey, 10, kEsc);
    EXPECT_EQ(h.run(crossWeave), Ending::showEnded);
    EXPECT_EQ(h.count(Op::drawLine), 11);
    EXPECT_EQ(h.count(Op::waitKey), 0);
    EXPECT_EQ(h.trace.back(), call(Op::setPaletteEntry, 1, 0));
}

TEST(CrossWeave, FadeStepsThroughColoursFifteenToZeroPausingEachStep) {
    TimedHarness h;
    h.gateKeys = {"a", "b", "c"};
    ASSERT_EQ(h.run(crossWeave), Ending::returned);

    // The fade: the palette lines between the second and the third wait.
    std::size_t start = 0;
    for (int waits = 0; waits < 2; ++start) waits += h.trace[start].is(Op::waitKey);
    std::vector<Event> fade(h.trace.begin() + static_cast<long>(start), h.trace.end() - 1);
    std::vector<Event> expected;
    for (int c = 15; c >= 0; --c) {
        expected.push_back(call(Op::setPaletteEntry, 0, c));
        expected.push_back(call(Op::setPaletteEntry, 1, c));
    }
    for (int c = 15; c >= 0; --c) expected.push_back(call(Op::setPaletteEntry, 1, c));
    expected.push_back(call(Op::setPaletteEntry, 1, 1));
    ASSERT_EQ(fade, expected);

    // Each of the 32 steps ends with one pause of kFadeStepNs, on top of the palette calls: the
    // time from a step's last entry to the next entry is the pause plus one entry's cost.
    const std::int64_t entryCost = h.times[start + 1] - h.times[start];
    ASSERT_GT(entryCost, 0);
    std::vector<std::size_t> stepEnds;  // trace index of the last entry of each step
    for (int s = 0; s < 16; ++s) stepEnds.push_back(start + 2 * s + 1);
    for (int s = 0; s < 16; ++s) stepEnds.push_back(start + 32 + s);
    for (std::size_t s = 0; s < stepEnds.size(); ++s) {
        const std::size_t i = stepEnds[s];
        EXPECT_EQ(h.times[i + 1] - h.times[i], kFadeStepNs + entryCost) << "step " << s;
    }
    // The pause lets each flash be seen, but the fade is no long wait.
    EXPECT_GE(kFadeStepNs, kNsPerSecond / 30);
    EXPECT_LE(kFadeStepNs, kNsPerSecond / 5);
}

TEST(CrossWeave, KeyDuringTheFadeIsNotPolledAndTheLastWaitReadsIt) {
    for (const std::string& key : {std::string("z"), kEsc}) {
        ShowHarness h;
        h.gateKeys = {"a", "b"};
        h.pressAfter(Op::setPaletteEntry, 6, key);  // the weave's entry, then the fade's fifth
        const Ending ending = h.run(crossWeave);
        EXPECT_EQ(ending, key == kEsc ? Ending::showEnded : Ending::returned);
        EXPECT_EQ(h.count(Op::pollKey), 213);
        EXPECT_EQ(h.count(Op::setPaletteEntry), 50);
        EXPECT_EQ(h.trace.back(), call(Op::waitKey).returns(key));
        EXPECT_TRUE(h.gateKeys.empty());
    }
}

// ---- Crater Field -----------------------------------------------------------------------------

struct Crater {
    int radius = 0, x = 0, y = 0;
    std::vector<int> rings;  // attributes of rings 1 to R
};

// Walks a Crater Field trace from its first crater poll and checks each step's draws against
// the rules: the radius, the centre, the rings, seven searched specks and one loose speck per
// ring, the speck search starting where the last speck went. Returns the craters it read.
class CraterReader {
public:
    explicit CraterReader(const std::vector<Event>& trace) : t_(trace) {}

    std::vector<Crater> read() {
        std::vector<Crater> out;
        // Preparation, then the poll before the loop.
        EXPECT_EQ(t_[0], call(Op::clearScreen));
        EXPECT_EQ(t_[1], call(Op::loadPaletteSet, 3));
        EXPECT_EQ(t_[2], call(Op::floodFill, 0, 0, 7, 7));
        EXPECT_TRUE(t_[3].is(Op::pollKey));
        i_ = 4;
        const Event noKey = call(Op::pollKey).returns("");
        bool keySeen = t_[3] != noKey;
        while (!keySeen && i_ < t_.size() && !::testing::Test::HasFatalFailure()) {
            keySeen = expectOp(Op::pollKey) != noKey;
            out.push_back(crater());
        }
        return out;
    }
    std::size_t position() const { return i_; }

private:
    const Event& expectOp(Op op) {
        static const Event none;
        if (i_ >= t_.size()) {
            ADD_FAILURE() << "trace ends, expected " << opName(op);
            return none;
        }
        EXPECT_TRUE(t_[i_].is(op)) << "event " << i_ << ": " << t_[i_] << ", expected " << opName(op);
        return t_[i_++];
    }
    double draw() { return expectOp(Op::random).numberResult(); }

    Crater crater() {
        Crater c;
        c.radius = 1 << (below(draw(), 350) / 75);
        if (static_cast<float>(draw()) < 0.05f) c.radius = below(draw(), 90) + 5;
        c.x = below(draw(), 640 - 2 * c.radius) + c.radius;
        c.y = below(draw(), 350 - 2 * c.radius) + c.radius;
        EXPECT_GE(c.x, c.radius);
        EXPECT_LE(c.x, 639 - c.radius);
        EXPECT_GE(c.y, c.radius);
        EXPECT_LE(c.y, 349 - c.radius);
        for (int ring = 1; ring <= c.radius && !::testing::Test::HasFatalFailure(); ++ring) {
            const std::vector<double> e = expectOp(Op::drawEllipse).numbers();
            EXPECT_EQ(e, (std::vector<double>{double(c.x), double(c.y), double(ring), e.size() > 3 ? e[3] : -1}));
            c.rings.push_back(e.size() > 3 ? static_cast<int>(e[3]) : -1);
            for (int s = 0; s < 7; ++s) speck();
            looseSpeck();
        }
        return c;
    }

    void speck() {
        const int target = static_cast<float>(draw()) < 0.2f ? 0 : 15;
        int retries = 0;
        for (;;) {
            const Event& read = expectOp(Op::readPixel);
            EXPECT_EQ(read.numbers(), (std::vector<double>{double(px_), double(py_)})) << read;
            const bool found = static_cast<int>(read.numberResult()) == target;
            if (found || retries == 7) break;
            px_ = below(draw(), 640);
            py_ = below(draw(), 350);
            ++retries;
        }
        EXPECT_EQ(expectOp(Op::drawEllipse).numbers(), (std::vector<double>{double(px_), double(py_), 0, 7}));
        maxRetriesSeen = std::max(maxRetriesSeen, retries);
    }

    void looseSpeck() {
        const float x = static_cast<float>(static_cast<long double>(static_cast<float>(draw())) * 640);
        const float y = static_cast<float>(static_cast<long double>(static_cast<float>(draw())) * 350);
        const int r = below(draw(), 2);
        const std::vector<double> e = expectOp(Op::drawEllipse).numbers();
        ASSERT_EQ(e.size(), 4u);
        EXPECT_EQ(static_cast<float>(e[0]), x);
        EXPECT_EQ(static_cast<float>(e[1]), y);
        EXPECT_EQ(e[2], r);
        EXPECT_EQ(e[3], 7);
    }

    const std::vector<Event>& t_;
    std::size_t i_ = 0;
    int px_ = 0, py_ = 0;  // the speck position the program starts with

public:
    int maxRetriesSeen = 0;
};

TEST(CraterField, EveryCraterFollowsItsDrawOrderAndTheSpeckSearchCarriesOver) {
    ShowHarness h;
    seed(h, 4242.0f);
    h.pressAfter(Op::pollKey, 41, "k");  // seen by the 42nd poll, which starts crater 41
    h.gateKeys = {"g"};
    ASSERT_EQ(h.run(craterField), Ending::returned);

    CraterReader reader(h.trace);
    const std::vector<Crater> craters = reader.read();
    ASSERT_EQ(craters.size(), 41u);
    EXPECT_EQ(h.count(Op::pollKey), 42);
    // After the last crater: the ESC gate (no call) and the wait gate.
    ASSERT_EQ(reader.position() + 1, h.trace.size());
    EXPECT_EQ(h.trace.back(), call(Op::waitKey).returns("g"));
    EXPECT_EQ(h.show.rememberedKey, "k");

    // The run saw both kinds of crater, and searches that used up all seven retries.
    int large = 0;
    for (const Crater& c : craters) large += c.radius != 1 && c.radius != 2 && c.radius != 4 && c.radius != 8 && c.radius != 16;
    EXPECT_GE(large, 1);
    EXPECT_EQ(reader.maxRetriesSeen, 7);
}

// A seed whose first crater has the given radius, found by replaying the crater's first draws.
float seedForFirstRadius(int radius) {
    CallMeter meter;
    ShowRandom rng(meter);
    for (int s = 1; s < 1'000'000; ++s) {
        rng.seedRandom(static_cast<float>(s));
        int r = 1 << (below(rng.random(), 350) / 75);
        if (rng.random() < 0.05f) r = below(rng.random(), 90) + 5;
        if (r == radius) return static_cast<float>(s);
    }
    return 0;
}

TEST(CraterField, RingsGoWhiteRimBandsFloorAndWhitePeak) {
    // Rings 1 to R, innermost first, as runs of (count, attribute).
    struct Case {
        int radius;
        std::vector<std::pair<int, int>> runs;
    };
    const Case cases[] = {
        {1, {{1, 15}}},
        {2, {{2, 15}}},
        {4, {{4, 15}}},
        {8, {{2, 15}, {3, 0}, {3, 15}}},
        {16, {{2, 15}, {10, 0}, {1, 8}, {3, 15}}},
        {24, {{2, 15}, {16, 0}, {2, 8}, {1, 7}, {3, 15}}},
        {30, {{2, 15}, {21, 0}, {2, 8}, {2, 7}, {3, 15}}},
        {94, {{2, 15}, {69, 0}, {8, 8}, {12, 7}, {3, 15}}},
    };
    for (const Case& c : cases) {
        const float s = seedForFirstRadius(c.radius);
        ASSERT_NE(s, 0) << c.radius;
        ShowHarness h;
        seed(h, s);
        h.pressAfter(Op::pollKey, 1, "k");  // one crater only
        h.gateKeys = {"g"};
        ASSERT_EQ(h.run(craterField), Ending::returned);
        const std::vector<Crater> craters = CraterReader(h.trace).read();
        ASSERT_EQ(craters.size(), 1u);
        std::vector<int> expected;
        for (auto [n, attribute] : c.runs) expected.insert(expected.end(), n, attribute);
        EXPECT_EQ(craters[0].radius, c.radius);
        EXPECT_EQ(craters[0].rings, expected) << "radius " << c.radius;
    }
}

TEST(CraterField, KeyIsSeenOnlyBetweenCraters) {
    // A key waiting at the start: no crater, the field stays grey, the ESC gate tests the key.
    for (const std::string& key : {std::string("k"), kEsc}) {
        ShowHarness h;
        h.machine.keyboard().press(key);
        h.gateKeys = {"g"};
        const Ending ending = h.run(craterField);
        EXPECT_EQ(ending, key == kEsc ? Ending::showEnded : Ending::returned);
        EXPECT_EQ(h.count(Op::random), 0);
        EXPECT_EQ(h.count(Op::drawEllipse), 0);
        EXPECT_EQ(h.count(Op::waitKey), key == kEsc ? 0 : 1);
        for (int y = 0; y < 350; y += 7)
            for (int x = 0; x < 640; x += 7) ASSERT_EQ(h.pixel(x, y), 7);
    }

    // ESC pressed during crater n is seen at the poll of crater n + 1, which is still drawn.
    for (int n : {1, 5}) {
        ShowHarness h;
        seed(h, 77.0f);
        h.pressAfter(Op::pollKey, n + 1, kEsc);
        ASSERT_EQ(h.run(craterField), Ending::showEnded);
        CraterReader reader(h.trace);
        EXPECT_EQ(reader.read().size(), static_cast<std::size_t>(n + 1));
        EXPECT_EQ(reader.position(), h.trace.size());
        EXPECT_EQ(h.count(Op::waitKey), 0);
    }
}

// ---- Box Tunnel -------------------------------------------------------------------------------

struct Box {
    int h, c, top, bottom, left, right, positions, lastX;
};
const Box kBoxes[] = {
    {24, 1, 163, 186, 258, 382, 8, 314},   {49, 2, 150, 198, 246, 394, 10, 318},
    {74, 3, 138, 211, 233, 407, 11, 313},  {99, 4, 126, 224, 220, 420, 13, 316},
    {124, 5, 113, 236, 208, 432, 15, 320}, {149, 6, 100, 248, 196, 444, 16, 316},
    {174, 7, 88, 261, 183, 457, 18, 319},  {199, 8, 76, 274, 170, 470, 19, 314},
    {224, 9, 63, 286, 158, 482, 21, 318},  {249, 10, 50, 298, 146, 494, 22, 314},
    {274, 11, 38, 311, 133, 507, 24, 317}, {299, 12, 26, 324, 120, 520, 26, 320},
    {324, 13, 13, 336, 108, 532, 27, 316}, {349, 14, 0, 348, 96, 544, 29, 320},
};

TEST(BoxTunnel, DrawsTheFourteenBoxesWithTheirFansAndOnePollBeforeEach) {
    ShowHarness h;
    h.gateKeys = {"g"};
    ASSERT_EQ(h.run(boxTunnel), Ending::returned);
    EXPECT_EQ(h.trace[0], call(Op::clearScreen));
    EXPECT_EQ(h.trace[1], call(Op::loadPaletteSet, 0));
    EXPECT_EQ(h.trace.back(), call(Op::waitKey).returns("g"));
    EXPECT_EQ(h.count(Op::pollKey), 14);

    std::size_t i = 2;
    for (const Box& b : kBoxes) {
        ASSERT_TRUE(h.trace[i++].is(Op::pollKey)) << "box " << b.c;
        ASSERT_EQ(h.trace[i++], call(Op::drawBox, b.left, b.top, b.right, b.bottom, b.c)) << "box " << b.c;
        for (int p = 0; p < b.positions; ++p) {
            const int x = b.left + 8 * p;
            std::vector<std::vector<double>> fan;
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(h.trace[i].is(Op::drawLine)) << h.trace[i];
                fan.push_back(h.trace[i++].numbers());
                ASSERT_EQ(fan.back()[4], b.c);
            }
            // Lines 1 and 2 from the bottom and top edges to the left edge, at rows mirrored
            // about 175; lines 3 and 4 the mirror images about x = 320.
            EXPECT_EQ(fan[0][0], x);
            EXPECT_EQ(fan[0][1], b.bottom - 1);
            EXPECT_EQ(fan[0][2], b.left + 1);
            EXPECT_EQ(fan[1][0], x);
            EXPECT_EQ(fan[1][1], b.top + 1);
            EXPECT_EQ(fan[1][2], b.left + 1);
            EXPECT_EQ(fan[0][3] - 175, 175 - fan[1][3]);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(fan[k + 2][0], 640 - fan[k][0]);
                EXPECT_EQ(fan[k + 2][1], fan[k][1]);
                EXPECT_EQ(fan[k + 2][2], 640 - fan[k][2]);
                EXPECT_EQ(fan[k + 2][3], fan[k][3]);
            }
            if (p == 0) {
                EXPECT_EQ(fan[0][3], 175) << "box " << b.c;
            }
            if (p == b.positions - 1) {
                EXPECT_EQ(x, b.lastX);
                // The end row of the last line 1: h / 2 below 175 scaled by how near x came to 320.
                const long double q = static_cast<long double>(x - b.left) * b.h / ((320.0L - b.left) * 2);
                EXPECT_EQ(fan[0][3], std::nearbyint(q + 175)) << "box " << b.c;
            }
        }
    }
    EXPECT_EQ(i + 1, h.trace.size());
}

TEST(BoxTunnel, LastLinesReachBelowTheBoxAndOffTheScreen) {
    ShowHarness h;
    h.gateKeys = {"g"};
    ASSERT_EQ(h.run(boxTunnel), Ending::returned);
    // The end row of the last line 1 of boxes 2, 5 and 14.
    const std::vector<Event> lines = h.calls(Op::drawLine);
    std::vector<double> lastEnd;
    std::size_t k = 0;
    for (const Box& b : kBoxes) {
        k += 4 * b.positions;
        lastEnd.push_back(lines[k - 4].number(3));
    }
    EXPECT_EQ(lastEnd[1], 199);
    EXPECT_EQ(lastEnd[4], 237);
    EXPECT_EQ(lastEnd[13], 350);
    // The largest box spans from the top row to row 348.
    EXPECT_EQ(h.pixel(96, 0), 14);
    EXPECT_EQ(h.pixel(544, 348), 14);
}

TEST(BoxTunnel, KeyFinishesTheNextBoxAndEscEndsTheShowAtThePoll) {
    // Key pressed after the poll of box n (while box n draws); the wait gate is offered "g".
    struct Case {
        int pressedAfterPoll;
        std::string key;
        Ending ending;
        int boxes;
        Event last;
    };
    const Case cases[] = {
        {1, "a", Ending::returned, 2, call(Op::waitKey).returns("g")},
        {7, "a", Ending::returned, 8, call(Op::waitKey).returns("g")},
        {13, "a", Ending::returned, 14, call(Op::waitKey).returns("g")},
        {14, "a", Ending::returned, 14, call(Op::waitKey).returns("a")},  // not polled again: the wait reads it
        {1, kEsc, Ending::showEnded, 1, call(Op::pollKey).returns(kEsc)},
        {13, kEsc, Ending::showEnded, 13, call(Op::pollKey).returns(kEsc)},
        {14, kEsc, Ending::showEnded, 14, call(Op::waitKey).returns(kEsc)},
    };
    for (const Case& c : cases) {
        ShowHarness h;
        h.pressAfter(Op::pollKey, c.pressedAfterPoll, c.key);
        h.gateKeys = {"g"};
        const std::string what = std::to_string(c.pressedAfterPoll) + " " + quoteKey(c.key);
        EXPECT_EQ(h.run(boxTunnel), c.ending) << what;
        EXPECT_EQ(h.count(Op::drawBox), c.boxes) << what;
        EXPECT_EQ(h.trace.back(), c.last) << what;
        // Every box begun is drawn in full.
        int lines = 0;
        for (int b = 0; b < c.boxes; ++b) lines += 4 * kBoxes[b].positions;
        EXPECT_EQ(h.count(Op::drawLine), lines) << what;
        EXPECT_EQ(h.show.rememberedKey, c.pressedAfterPoll == 14 ? "" : c.key) << what;
    }
}

// ---- Starburst and Starburst Flash ------------------------------------------------------------

TEST(Starburst, OneRayPerPollFromTheCentreInRandomAttributes) {
    for (int n : {1, 300}) {
        ShowHarness h;
        seed(h, 9.0f);
        h.show.rememberedKey = "stale";
        h.pressAfter(Op::pollKey, n, kEsc);  // ESC stops it like any other key
        ASSERT_EQ(h.run(starburst), Ending::returned);
        EXPECT_EQ(h.show.rememberedKey, kEsc);
        ASSERT_EQ(h.trace[0], call(Op::clearScreen));
        ASSERT_EQ(h.trace[1], call(Op::loadPaletteSet, 5));
        // Per step: the poll, the draws x, y, attribute, then the ray; the step that saw the key
        // still draws its ray.
        ASSERT_EQ(h.trace.size(), 2u + 5u * (n + 1));
        for (std::size_t i = 2; i < h.trace.size(); i += 5) {
            ASSERT_TRUE(h.trace[i].is(Op::pollKey));
            const int x = below(h.trace[i + 1].numberResult(), 640);
            const int y = below(h.trace[i + 2].numberResult(), 350);
            const int a = below(h.trace[i + 3].numberResult(), 15) + 1;
            ASSERT_EQ(h.trace[i + 4], call(Op::drawLine, 320, 175, x, y, a));
        }
        EXPECT_EQ(h.count(Op::waitKey), 0);
    }
}

TEST(StarburstFlash, MapsRandomAttributesToRandomColoursUntilAKeyThenResetsAndEnds) {
    for (int n : {0, 1, 500}) {
        ShowHarness h;
        seed(h, 11.0f);
        h.show.palette.loadPaletteSet(5);
        h.trace.clear();
        h.show.rememberedKey = kEsc;  // as an ESC that stopped Starburst leaves it: no gate reads it
        const auto working = h.show.palette.working();
        if (n == 0) h.machine.keyboard().press(kEsc);  // waiting already: no entry changes
        else h.pressAfter(Op::pollKey, n, "q");
        ASSERT_EQ(h.run(starburstFlash), Ending::showEnded);

        // Per step: the poll, then attribute and colour drawn in that order, then the entry.
        ASSERT_EQ(h.trace.size(), 4u * n + 2);
        for (std::size_t i = 0; i + 2 < h.trace.size(); i += 4) {
            ASSERT_EQ(h.trace[i], call(Op::pollKey).returns(""));
            const int a = below(h.trace[i + 1].numberResult(), 16);
            const int v = below(h.trace[i + 2].numberResult(), 64);
            ASSERT_EQ(h.trace[i + 3], call(Op::setPaletteEntry, a, v));
        }
        EXPECT_EQ(h.trace[h.trace.size() - 2], call(Op::pollKey).returns(n == 0 ? kEsc : "q"));
        EXPECT_EQ(h.trace.back(), call(Op::resetPalette));
        EXPECT_EQ(h.machine.screen().paletteColours(), modeInfo(ScreenMode::ega640x350x16).defaultPalette);
        EXPECT_EQ(h.show.palette.working(), working);
        EXPECT_EQ(h.show.rememberedKey, kEsc);
    }
}

TEST(StarburstFlash, AttributeZeroTakesPartInTheFlash) {
    ShowHarness h;
    seed(h, 5.0f);
    h.pressAfter(Op::pollKey, 400, "q");
    h.run(starburstFlash);
    bool background = false;
    for (const Event& e : h.calls(Op::setPaletteEntry)) background |= e.number(0) == 0;
    EXPECT_TRUE(background);
}

// ---- The end of the show ----------------------------------------------------------------------

// The whole show, every wait answered with a space and every endless pattern stopped by a key
// after a run of polls; during Starburst the key is ESC. Only the events around the last rows are
// kept.
class WholeShow : public ShowHarness {
public:
    explicit WholeShow(ScreenMode startup) : ShowHarness(startup) {}
    std::vector<Event> kept;
    int row() const { return machine.scene().row; }

    void record(const TraceEvent& event) override {
        if (row() >= 24 || event.isNote(TraceNote::pattern) || event.isNote(TraceNote::endShow)) {
            kept.push_back(test::eventOf(event));
        }
        if (event.isCall(Op::pollKey) && ++polls_ % 200 == 0 && machine.keyboard().pending() == 0) {
            machine.keyboard().press(row() == 25 ? kEsc : "x");
        }
    }
    void waitForKeystroke(DisplayMachine& m) override {
        if (++waits_ > 200) throw RunStopped{"too many waits", 0};
        m.keyboard().press(" ");
    }
    // A pattern that never lets the show reach its end stops the run instead of hanging it.
    void onDeadline(DisplayMachine&) override { throw RunStopped{"emulated time budget spent", 0}; }

private:
    long polls_ = 0;
    int waits_ = 0;
};

TEST(ShowEnd, StarburstRunsIntoTheFlashWhichEndsTheShowInTheStartupMode) {
    WholeShow h(ScreenMode::text80x25);
    h.machine.setStartupMode(ScreenMode::text80x25);
    h.machine.time().setDeadline(3600 * kNsPerSecond);  // the show takes a few emulated minutes
    EXPECT_EQ(h.runShow(), 0);
    EXPECT_EQ(h.machine.screen().mode(), ScreenMode::text80x25);

    // From Starburst on: no wait, ESC stops the rays, the flash's key ends the show after the reset.
    auto at = [&](const Event& e) {
        for (std::size_t i = 0; i < h.kept.size(); ++i)
            if (h.kept[i] == e) return i;
        return h.kept.size();
    };
    const std::size_t burst = at(note(TraceNote::pattern, 25, "Starburst"));
    const std::size_t flash = at(note(TraceNote::pattern, 26, "Starburst Flash"));
    ASSERT_LT(burst, h.kept.size());
    ASSERT_LT(flash, h.kept.size());
    EXPECT_EQ(h.kept[flash - 5], call(Op::pollKey).returns(kEsc));
    EXPECT_TRUE(h.kept[flash - 1].is(Op::drawLine));
    for (std::size_t i = burst; i < h.kept.size(); ++i) EXPECT_FALSE(h.kept[i].is(Op::waitKey)) << h.kept[i];
    ASSERT_GE(h.kept.size(), 3u);
    EXPECT_EQ(h.kept[h.kept.size() - 3], call(Op::pollKey).returns("x"));
    EXPECT_EQ(h.kept[h.kept.size() - 2], call(Op::resetPalette));
    EXPECT_EQ(h.kept.back(), note(TraceNote::endShow));
}

}  // namespace
}  // namespace aw
