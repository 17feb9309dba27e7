// Bouncing Line, Line Palette Cycle, Speckle Paint, Speckle Dots, Bubble Fill, Target, Ripple
// Rings and Ripple Cycle: where the keys are seen and what they do, the random draws of every
// step replayed from the trace, the hand-over of picture and working palette to the two palette
// animations, and the finished pictures of Target and Ripple Rings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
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

const char* endingName(Ending e) {
    switch (e) {
        case Ending::returned: return "returned";
        case Ending::showEnded: return "showEnded";
        case Ending::waitedForKey: return "waitedForKey";
    }
    return "?";
}

// floor(v * n) for a traced draw v, worked out independently of the patterns.
int below(Real v, int n) { return static_cast<int>(std::floor(static_cast<long double>(v) * n)); }

// Walks the trace from event `from`: the results of `random` are queued as draws and every other
// event goes to `check`, which takes the draws it expects (and can assert how many are waiting).
class Replay {
public:
    std::deque<Real> draws;
    Real take() {
        EXPECT_FALSE(draws.empty());
        if (draws.empty()) return 0;
        const Real v = draws.front();
        draws.pop_front();
        return v;
    }
    void run(const std::vector<Event>& trace, std::size_t from, const std::function<void(const Event&)>& check) {
        for (std::size_t i = from; i < trace.size() && !::testing::Test::HasFailure(); ++i) {
            if (trace[i].is(Op::random)) {
                draws.push_back(static_cast<Real>(trace[i].numberResult()));
            } else {
                check(trace[i]);
            }
        }
        EXPECT_TRUE(draws.empty()) << "draws left at the end";
    }
};

int countZeros(const ShowHarness& h) {
    int n = 0;
    for (int y = 0; y < h.machine.screen().height(); ++y)
        for (int x = 0; x < h.machine.screen().width(); ++x) n += h.pixel(x, y) == 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Bouncing Line

// The attribute of line i of a batch: 0 for i = 1, k for i = 3k - 1, 3k, 3k + 1, 15 for 44 and 45.
std::vector<int> batchAttributes() {
    std::vector<int> a(46, -1);
    a[1] = 0;
    for (int k = 1; k <= 14; ++k) a[3 * k - 1] = a[3 * k] = a[3 * k + 1] = k;
    a[44] = a[45] = 15;
    return a;
}

// The poll opens each batch: a key other than ESC still lets the batch after it be drawn, ESC
// ends the show before it.
TEST(BouncingLine, KeysAreSeenBetweenBatchesAndEscEndsTheShowAtOnce) {
    struct Case {
        const char* what;
        int pressAfterLine;  // 0: the key is already waiting at the start
        std::string key;
        int polls, lines;
        Ending ending;
        int waits;
    };
    const Case cases[] = {
        {"key waiting: one batch is drawn", 0, "a", 1, 45, Ending::returned, 1},
        {"ESC waiting: no line is drawn", 0, kEsc, 1, 0, Ending::showEnded, 0},
        {"key in batch 2: the poll after it lets batch 3 be drawn", 50, "a", 3, 135, Ending::returned, 1},
        {"ESC in batch 2: the show ends after it, no gate", 50, kEsc, 3, 90, Ending::showEnded, 0},
        {"key after the last line of batch 2", 90, "a", 3, 135, Ending::returned, 1},
        {"extended key", 3, std::string{'\0', 'H'}, 2, 90, Ending::returned, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowHarness h;
        h.show.rememberedKey = "stale";
        if (c.pressAfterLine == 0)
            h.machine.keyboard().press(c.key);
        else
            h.pressAfter(Op::drawLine, c.pressAfterLine, c.key);
        h.gateKeys = {"b"};
        EXPECT_EQ(endingName(h.run(bouncingLine)), endingName(c.ending));
        EXPECT_EQ(h.count(Op::pollKey), c.polls);
        EXPECT_EQ(h.count(Op::drawLine), c.lines);
        EXPECT_EQ(h.count(Op::waitKey), c.waits);
        EXPECT_EQ(h.show.rememberedKey, c.key);
    }
}

TEST(BouncingLine, RemovesTheWindowClearsAndLoadsSetZero) {
    ShowHarness h;
    h.machine.screen().setWorldWindow(Point(-1000, -1000), Point(1000, 1000));
    h.machine.screen().setPixel(Point(0, 0), 5);
    h.trace.clear();
    h.machine.keyboard().press(kEsc);
    EXPECT_EQ(h.run(bouncingLine), Ending::showEnded);
    EXPECT_EQ(h.trace, (std::vector<Event>{call(Op::clearWorldWindow), call(Op::clearScreen),
                                           call(Op::loadPaletteSet, 0), call(Op::pollKey).returns(kEsc)}));
    EXPECT_FALSE(h.machine.screen().worldWindowOn());
}

// Forty batches replayed from the draws: four per line in the order x1, x2, y1, y2, the bounces at
// 0 and at 640 / 350 with their drift changes, and the attribute of each line in its batch.
TEST(BouncingLine, EveryLineFollowsItsFourDraws) {
    ShowHarness h;
    constexpr int kBatches = 40;
    h.pressAfter(Op::drawLine, 45 * kBatches - 1, "a");
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(bouncingLine), Ending::returned);

    const std::vector<int> attribute = batchAttributes();
    int pos[4] = {250, 390, 175, 175};  // x1, x2, y1, y2
    int drift[4] = {2, 2, 2, 2};
    const int high[4] = {640, 640, 350, 350};
    int i = 0, lowBounces = 0, highBounces = 0, polls = 0;
    Replay replay;
    replay.run(h.trace, 3, [&](const Event& got) {
        if (got.is(Op::pollKey)) {
            EXPECT_EQ(i % 45, 0) << "polled inside a batch";
            EXPECT_TRUE(replay.draws.empty());
            ++polls;
            return;
        }
        if (got == call(Op::waitKey).returns("b")) return;
        ASSERT_EQ(replay.draws.size(), 4u) << got;
        for (int k = 0; k < 4; ++k) pos[k] += below(replay.take(), 4) - drift[k];
        for (int k = 0; k < 4; ++k)
            if (pos[k] < 0) pos[k] = 0, --drift[k], ++lowBounces;
        for (int k = 0; k < 4; ++k)
            if (pos[k] > high[k]) pos[k] = high[k], ++drift[k], ++highBounces;
        i = i % 45 + 1;
        ASSERT_EQ(got, call(Op::drawLine, pos[0], pos[2], pos[1], pos[3], attribute[i]));
    });
    EXPECT_EQ(polls, kBatches + 1);
    EXPECT_EQ(h.count(Op::drawLine), 45 * (kBatches + 1));  // the batch after the key's poll
    // The run reaches both kinds of edge, so the bounces above were exercised.
    EXPECT_GT(lowBounces, 0);
    EXPECT_GT(highBounces, 0);
}

// ---------------------------------------------------------------------------------------------
// Line Palette Cycle and Ripple Cycle: the same window animation with different odds and colours.

struct CycleRow {
    const char* name;
    void (*picture)(ShowContext&);
    Op pictureOp;           // stopping the picture after a few of these
    void (*cycle)(ShowContext&);
    int chance;             // a mutation when random() * chance < 1
    int colours, firstColour;
};
const CycleRow kCycles[] = {
    {"Line Palette Cycle", bouncingLine, Op::drawLine, linePaletteCycle, 10, 64, 0},
    {"Ripple Cycle", rippleRings, Op::drawEllipse, rippleCycle, 50, 63, 1},
};

// Runs the picture (stopped early by a key), then the cycle for `steps` steps, stopped by `key`.
struct CycleRun {
    ShowHarness h;
    std::vector<std::uint8_t> picture;
    std::array<Int, PaletteBank::kWorkingSize> working{};
    std::size_t cycleStart = 0;
    Ending ending{};

    CycleRun(const CycleRow& row, int steps, const std::string& key) {
        h.pressAfter(row.pictureOp, 5, "a");
        h.gateKeys = {"b"};
        EXPECT_EQ(h.run(row.picture), Ending::returned);
        const RasterSurface& s = h.machine.screen();
        picture.assign(s.pixels(), s.pixels() + s.width() * s.height());
        working = h.show.palette.working();
        cycleStart = h.trace.size();
        h.pressAfter(Op::pollKey, steps, key);
        h.gateKeys = {"c"};
        ending = h.run(row.cycle);
    }
    bool pictureKept() const {
        const RasterSurface& s = h.machine.screen();
        return std::equal(picture.begin(), picture.end(), s.pixels());
    }
};

// Offsets 1, 2, ..., 15, 0, 1, ...; one draw per step, three with a mutation, which goes into
// both halves of the working palette; nothing drawn; the screen ends showing the window.
TEST(PaletteCycles, StepsReplayFromTheirDraws) {
    for (const CycleRow& row : kCycles) {
        SCOPED_TRACE(row.name);
        constexpr int kSteps = 600;
        CycleRun run(row, kSteps, "k");
        ASSERT_EQ(run.ending, Ending::returned);
        EXPECT_TRUE(run.pictureKept());

        std::array<Int, PaletteBank::kWorkingSize> model = run.working;
        int step = 0, mutations = 0, offset = 0;
        bool mutated = false;
        Replay replay;
        replay.run(run.h.trace, run.cycleStart, [&](const Event& got) {
            if (got.is(Op::applyPaletteWindow)) {
                // Every step makes its test draw first; a mutation draws an entry, then a colour.
                ASSERT_EQ(replay.draws.size(), mutated ? 0u : 1u) << got;
                if (!mutated) {
                    EXPECT_GE(static_cast<long double>(replay.take()) * row.chance, 1) << "step " << step + 1;
                }
                ++step;
                offset = step % 16;
                EXPECT_EQ(got, call(Op::applyPaletteWindow, offset));
            } else if (got.is(Op::setWorkingEntry)) {
                ASSERT_EQ(replay.draws.size(), 3u);
                EXPECT_LT(static_cast<long double>(replay.take()) * row.chance, 1);
                const int entry = below(replay.take(), 16);
                const int colour = below(replay.take(), row.colours) + row.firstColour;
                EXPECT_EQ(got, call(Op::setWorkingEntry, entry, colour));
                model[entry] = model[entry + 16] = static_cast<Int>(colour);
                mutated = true;
                ++mutations;
            } else if (got.is(Op::pollKey)) {
                EXPECT_TRUE(replay.draws.empty());
                mutated = false;
            } else {
                EXPECT_EQ(got, call(Op::waitKey).returns("c"));
            }
        });
        EXPECT_EQ(step, kSteps + 1);  // the step whose poll sees the key
        EXPECT_GT(mutations, 0);
        EXPECT_EQ(run.h.show.palette.working(), model);
        const auto& shown = run.h.machine.screen().paletteColours();
        for (int a = 0; a < 16; ++a) EXPECT_EQ(shown[a], model[offset + a]) << "attribute " << a;
    }
}

TEST(PaletteCycles, MutationShowsAtTheWindowOfTheSameStep) {
    for (const CycleRow& row : kCycles) {
        SCOPED_TRACE(row.name);
        ShowHarness h;
        h.show.palette.loadPaletteSet(0);
        h.pressAfter(Op::setWorkingEntry, 1, "k");  // seen by the poll that closes this step
        h.gateKeys = {"c"};
        ASSERT_EQ(h.run(row.cycle), Ending::returned);
        const std::vector<Event> mutation = h.calls(Op::setWorkingEntry);
        ASSERT_EQ(mutation.size(), 1u);
        const int offset = h.count(Op::applyPaletteWindow) % 16;
        const int entry = static_cast<int>(mutation[0].number(0)), colour = static_cast<int>(mutation[0].number(1));
        // Entry e shows on attribute e - offset, or through its copy e + 16 on e + 16 - offset.
        const int attribute = (entry - offset + 16) % 16;
        EXPECT_EQ(h.machine.screen().paletteColours()[attribute], colour);
    }
}

TEST(PaletteCycles, EscStopsAtTheEscGateAndOtherKeysAtTheWaitGate) {
    struct Case {
        std::string key;
        Ending ending;
        int waits;
    };
    const Case cases[] = {{kEsc, Ending::showEnded, 0}, {"q", Ending::returned, 1}};
    for (const CycleRow& row : kCycles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(row.name) + " key " + (c.key == kEsc ? "ESC" : c.key));
            CycleRun run(row, 17, c.key);
            EXPECT_EQ(run.ending, c.ending);
            std::vector<Event> windows;
            for (std::size_t i = run.cycleStart; i < run.h.trace.size(); ++i)
                if (run.h.trace[i].is(Op::applyPaletteWindow)) windows.push_back(run.h.trace[i]);
            ASSERT_EQ(windows.size(), 18u);
            EXPECT_EQ(windows.front(), call(Op::applyPaletteWindow, 1));
            EXPECT_EQ(windows[14], call(Op::applyPaletteWindow, 15));
            EXPECT_EQ(windows[15], call(Op::applyPaletteWindow, 0));
            EXPECT_EQ(windows[17], call(Op::applyPaletteWindow, 2));
            EXPECT_EQ(run.h.count(call(Op::waitKey).returns("c")), c.waits);
            EXPECT_TRUE(run.pictureKept());
        }
    }
}

TEST(PaletteCycles, AKeyLeftFromThePictureStillAllowsOneStep) {
    for (const CycleRow& row : kCycles) {
        SCOPED_TRACE(row.name);
        ShowHarness h;
        h.show.palette.loadPaletteSet(0);
        h.show.rememberedKey = "a";  // the key that stopped the picture
        h.machine.keyboard().press("k");
        h.gateKeys = {"c"};
        ASSERT_EQ(h.run(row.cycle), Ending::returned);
        EXPECT_EQ(h.calls(Op::applyPaletteWindow), std::vector<Event>{call(Op::applyPaletteWindow, 1)});
    }
}

// A host taking a frame every few milliseconds of emulated time, far more often than the window
// moves, and every frame that fell due when it is called, as a recorder does: every frame must
// show one whole window of the working palette, never one half moved (a colour on two
// neighbouring attributes).
class FrameWatch : public ShowHarness {
public:
    static constexpr std::int64_t kFrameNs = 3'000'000;
    int frames = 0, torn = 0;
    std::string firstTorn;

    void startFrames() {
        nextFrame_ = machine.time().now() + kFrameNs;
        machine.time().setDeadline(nextFrame_);
    }
    void onDeadline(DisplayMachine& m) override {
        for (; nextFrame_ <= m.time().now(); nextFrame_ += kFrameNs) {
            ++frames;
            if (!showsAWholeWindow() && torn++ == 0) firstTorn = describe();
        }
        m.time().setDeadline(nextFrame_);
    }

private:
    bool showsAWholeWindow() const {
        const auto& shown = machine.screen().paletteColours();
        const auto& working = show.palette.working();
        for (int o = 0; o < 16; ++o) {
            int a = 0;
            while (a < 16 && shown[a] == working[o + a]) ++a;
            if (a == 16) return true;
        }
        return false;
    }
    std::int64_t nextFrame_ = 0;

    std::string describe() const {
        std::string s = "at " + std::to_string(machine.time().now()) + " ns the registers show";
        for (int c : machine.screen().paletteColours()) s += " " + std::to_string(c);
        s += "; the working palette is";
        for (int c : show.palette.working()) s += " " + std::to_string(c);
        return s;
    }
};

TEST(PaletteCycles, EveryFrameShowsAWholeWindow) {
    for (const CycleRow& row : kCycles) {
        SCOPED_TRACE(row.name);
        FrameWatch h;
        h.pressAfter(row.pictureOp, 5, "a");
        h.gateKeys = {"b"};
        ASSERT_EQ(h.run(row.picture), Ending::returned);
        h.startFrames();
        h.pressAfter(Op::pollKey, 400, "k");
        h.gateKeys = {"c"};
        ASSERT_EQ(h.run(row.cycle), Ending::returned);
        EXPECT_GT(h.frames, 400 * 6);  // about seven frames a step
        EXPECT_GT(h.count(Op::setWorkingEntry), 0);
        EXPECT_EQ(h.torn, 0) << h.firstTorn;
    }
}

// ---------------------------------------------------------------------------------------------
// Speckle Paint and Speckle Dots

TEST(SpecklePaint, AWaitingKeyLeavesTheGroundAloneAndIsDiscarded) {
    for (const std::string& key : {std::string("a"), kEsc}) {
        ShowHarness h;
        h.machine.screen().setWorldWindow(Point(-360, -360), Point(360, 360));  // Square Spiral's
        h.trace.clear();
        h.show.rememberedKey = "z";
        h.machine.keyboard().press(key);
        h.gateKeys = {"b"};
        EXPECT_EQ(h.run(specklePaint), Ending::returned);  // ESC only stops the drawing
        EXPECT_EQ(h.trace, (std::vector<Event>{call(Op::clearScreen), call(Op::setScreenMode, "320x200x16"),
                                               call(Op::floodFill, 0, 0, 1, 1), call(Op::pollKey).returns(key),
                                               call(Op::waitKey).returns("b")}));
        EXPECT_EQ(h.show.rememberedKey, "z");
        EXPECT_FALSE(h.machine.screen().worldWindowOn());
        int ground = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) ground += h.pixel(x, y) == 1;
        EXPECT_EQ(ground, 320 * 200);
    }
}

// Seven draws a pass: c, x, y, x2, y2, then after the pixel and the fill the palette attribute and
// colour; colour values 0-15 show as the standard colours, and attributes 0 and 1 keep theirs.
TEST(SpecklePaint, PassesReplayFromTheirDraws) {
    ShowHarness h;
    constexpr int kPasses = 2000;
    h.pressAfter(Op::pollKey, kPasses, kEsc);
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(specklePaint), Ending::returned);

    std::array<int, 16> value{};
    for (int a = 0; a < 16; ++a) value[a] = a;
    int passes = 0, c = 0, x2 = 0, y2 = 0;
    Replay replay;
    replay.run(h.trace, 3, [&](const Event& got) {
        if (got.is(Op::pollKey)) {
            EXPECT_TRUE(replay.draws.empty());
        } else if (got.is(Op::setPixel)) {
            ASSERT_EQ(replay.draws.size(), 5u);
            c = below(replay.take(), 14) + 2;
            const int x = below(replay.take(), 320), y = below(replay.take(), 200);
            x2 = below(replay.take(), 320);
            y2 = below(replay.take(), 200);
            EXPECT_EQ(got, call(Op::setPixel, x, y, c));
        } else if (got.is(Op::floodFill)) {
            EXPECT_TRUE(replay.draws.empty());
            EXPECT_EQ(got, call(Op::floodFill, x2, y2, c, 1));
        } else if (got.is(Op::setPaletteEntry)) {
            ASSERT_EQ(replay.draws.size(), 2u);
            const int attribute = below(replay.take(), 14) + 2;
            const int colour = below(replay.take(), 16);
            EXPECT_EQ(got, call(Op::setPaletteEntry, attribute, colour));
            value[attribute] = colour;
            ++passes;
        } else {
            EXPECT_EQ(got, call(Op::waitKey).returns("b"));
        }
    });
    EXPECT_EQ(passes, kPasses);
    for (int a = 0; a < 16; ++a)
        EXPECT_EQ(h.machine.screen().paletteColours()[a], standardColours()[value[a]]) << "attribute " << a;
    // Only the ground and speckles: attribute 0 never appears.
    EXPECT_EQ(countZeros(h), 0);
}

TEST(SpeckleDots, StartsClearWithTheDefaultPaletteAgain) {
    ShowHarness h(ScreenMode::ega320x200x16);
    RasterSurface& s = h.machine.screen();
    for (int a = 2; a < 16; ++a) s.setPaletteEntry(a, 15 - a);  // as Speckle Paint leaves it
    s.floodFill(Point(0, 0), 1, 1);
    h.trace.clear();
    h.machine.keyboard().press(kEsc);
    h.gateKeys = {"b"};
    EXPECT_EQ(h.run(speckleDots), Ending::returned);
    EXPECT_EQ(h.trace, (std::vector<Event>{call(Op::setScreenMode, "640x350x16"), call(Op::clearScreen),
                                           call(Op::setScreenMode, "320x200x16"), call(Op::pollKey).returns(kEsc),
                                           call(Op::waitKey).returns("b")}));
    EXPECT_EQ(s.mode(), ScreenMode::ega320x200x16);
    EXPECT_EQ(countZeros(h), 320 * 200);
    EXPECT_EQ(s.paletteColours(), standardColours());
}

// Eleven draws a pass: c, then x before y for four dots and the fill point; fills bounded by 0.
TEST(SpeckleDots, PassesReplayFromTheirDraws) {
    ShowHarness h(ScreenMode::ega320x200x16);
    constexpr int kPasses = 1500;
    h.pressAfter(Op::pollKey, kPasses, "a");
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(speckleDots), Ending::returned);

    int passes = 0, c = 0, dots = 0;
    Replay replay;
    replay.run(h.trace, 3, [&](const Event& got) {
        if (got.is(Op::pollKey)) {
            EXPECT_TRUE(replay.draws.empty());
            EXPECT_EQ(dots, 0);
        } else if (got.is(Op::setPixel)) {
            if (dots == 0) {
                ASSERT_EQ(replay.draws.size(), 3u);
                c = below(replay.take(), 15) + 1;
            }
            ASSERT_EQ(replay.draws.size(), 2u);
            const int x = below(replay.take(), 320), y = below(replay.take(), 200);
            EXPECT_EQ(got, call(Op::setPixel, x, y, c));
            ++dots;
        } else if (got.is(Op::floodFill)) {
            ASSERT_EQ(replay.draws.size(), 2u);
            EXPECT_EQ(dots, 4);
            const int x = below(replay.take(), 320), y = below(replay.take(), 200);
            EXPECT_EQ(got, call(Op::floodFill, x, y, c, 0));
            dots = 0;
            ++passes;
        } else {
            EXPECT_EQ(got, call(Op::waitKey).returns("b"));
        }
    });
    EXPECT_EQ(passes, kPasses);
    EXPECT_EQ(h.machine.screen().paletteColours(), standardColours());
}

// ---------------------------------------------------------------------------------------------
// Bubble Fill and Target

TEST(BubbleFill, PollFollowsEachBubbleAndEscEndsTheShowAtOnce) {
    struct Case {
        const char* what;
        int pressAfterBubble;  // 0: waiting at the start
        std::string key;
        int bubbles;
        Ending ending;
        int waits;
    };
    const Case cases[] = {
        {"key waiting: one bubble", 0, "a", 1, Ending::returned, 1},
        {"ESC waiting: one bubble, then the end", 0, kEsc, 1, Ending::showEnded, 0},
        {"key during bubble 4", 4, "a", 4, Ending::returned, 1},
        {"ESC during bubble 4: ends after it", 4, kEsc, 4, Ending::showEnded, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowHarness h(ScreenMode::ega320x200x16);
        if (c.pressAfterBubble == 0)
            h.machine.keyboard().press(c.key);
        else
            h.pressAfter(Op::drawEllipse, c.pressAfterBubble, c.key);
        h.gateKeys = {"b"};
        EXPECT_EQ(endingName(h.run(bubbleFill)), endingName(c.ending));
        EXPECT_EQ(h.count(Op::drawEllipse), c.bubbles);
        EXPECT_EQ(h.count(Op::floodFill), c.bubbles + 1);  // and the ground
        EXPECT_EQ(h.count(Op::random), 5 * c.bubbles);
        EXPECT_EQ(h.count(Op::pollKey), c.bubbles);
        EXPECT_EQ(h.count(Op::waitKey), c.waits);
        EXPECT_EQ(h.show.rememberedKey, c.key);
        EXPECT_EQ(h.machine.screen().mode(), ScreenMode::ega640x350x16);
    }
}

// Five draws a bubble, in the order radius, x, y, outline, and after the outline the fill.
TEST(BubbleFill, BubblesReplayFromTheirDraws) {
    ShowHarness h(ScreenMode::ega320x200x16);
    constexpr int kBubbles = 400;
    h.pressAfter(Op::pollKey, kBubbles - 1, "a");
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(bubbleFill), Ending::returned);
    ASSERT_GE(h.trace.size(), 4u);
    EXPECT_EQ(std::vector<Event>(h.trace.begin(), h.trace.begin() + 4),
              (std::vector<Event>{call(Op::setScreenMode, "640x350x16"), call(Op::clearScreen),
                                  call(Op::loadPaletteSet, 5), call(Op::floodFill, 0, 0, 3, 3)}));

    int bubbles = 0, x = 0, y = 0, c = 0;
    Replay replay;
    replay.run(h.trace, 4, [&](const Event& got) {
        if (got.is(Op::drawEllipse)) {
            ASSERT_EQ(replay.draws.size(), 4u);
            const int r = below(replay.take(), 50) + 1;
            x = below(replay.take(), 640);
            y = below(replay.take(), 350);
            c = below(replay.take(), 14) + 1;
            EXPECT_EQ(got, call(Op::drawEllipse, x, y, r, c));
        } else if (got.is(Op::floodFill)) {
            ASSERT_EQ(replay.draws.size(), 1u);
            EXPECT_EQ(got, call(Op::floodFill, x, y, below(replay.take(), 14) + 1, c));
            ++bubbles;
        } else if (got.is(Op::pollKey)) {
            EXPECT_TRUE(replay.draws.empty());
        } else {
            EXPECT_EQ(got, call(Op::waitKey).returns("b"));
        }
    });
    EXPECT_EQ(bubbles, kBubbles);
    EXPECT_EQ(h.machine.screen().paletteColours()[3], PaletteBank::kBank[5 * 32 + 3]);
}

TEST(Target, FinishedPictureFromGroundToCentre) {
    ShowHarness h;
    h.machine.screen().setPixel(Point(5, 5), 7);  // the previous picture is cleared
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(target), Ending::returned);
    EXPECT_EQ(h.count(Op::pollKey), 0);
    EXPECT_EQ(h.count(Op::drawEllipse), 15);
    EXPECT_EQ(h.count(Op::floodFill), 17);
    EXPECT_EQ(h.machine.screen().paletteColours()[15], PaletteBank::kBank[5 * 32 + 15]);

    // Along the horizontal line through the centre, d pixels to either side.
    auto expected = [](int d) {
        if (d > 160) return 3;            // ground
        if (d < 20 || d % 10 == 0) return 15;  // centre disc and the rings
        return (160 - d) / 10 + 1;        // bands 1 (outermost) to 14
    };
    for (int d = 0; d <= 319; ++d) {
        ASSERT_EQ(h.pixel(320 - d, 175), expected(d)) << "left " << d;
        ASSERT_EQ(h.pixel(320 + d, 175), expected(d)) << "right " << d;
    }
    EXPECT_EQ(h.pixel(320, 0), 3);
    EXPECT_EQ(h.pixel(0, 0), 3);
    EXPECT_EQ(h.pixel(639, 349), 3);
    // Every pixel is painted; nothing leaked past the rings.
    std::array<int, 16> seen{};
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ++seen[h.pixel(x, y)];
    EXPECT_EQ(seen[0], 0);
    for (int a = 1; a < 16; ++a) EXPECT_GT(seen[a], 0) << a;
}

TEST(Target, AKeyPressedWhileDrawingWaitsForTheGate) {
    struct Case {
        std::string key;
        Ending ending;
    };
    for (const Case& c : {Case{kEsc, Ending::showEnded}, Case{"a", Ending::returned}}) {
        ShowHarness h;
        h.show.rememberedKey = "z";
        h.pressAfter(Op::drawEllipse, 3, c.key);
        EXPECT_EQ(h.run(target), c.ending);  // no gate keys: the waiting key is the one read
        EXPECT_EQ(h.count(Op::drawEllipse), 15);
        EXPECT_EQ(h.count(Op::floodFill), 17);
        EXPECT_EQ(h.count(Op::waitKey), 1);
        EXPECT_EQ(h.show.rememberedKey, "z");
    }
}

// ---------------------------------------------------------------------------------------------
// Ripple Rings

struct PassRadii {
    int first, rings, last;
};
// Pass c = 1..15.
const PassRadii kRippleRadii[16] = {
    {},           {30, 13, 390}, {28, 13, 388}, {26, 13, 386}, {24, 13, 384}, {22, 13, 382},
    {20, 13, 380}, {18, 13, 378}, {16, 13, 376}, {14, 13, 374}, {12, 13, 372}, {10, 14, 400},
    {8, 14, 398},  {6, 14, 396},  {4, 14, 394},  {2, 14, 392},
};

TEST(RippleRings, EachPassDrawsItsRingsInOrder) {
    ShowHarness h;
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(rippleRings), Ending::returned);
    std::vector<Event> expected = {call(Op::clearScreen), call(Op::loadPaletteSet, 0)};
    for (int c = 1; c <= 15; ++c) {
        const PassRadii& p = kRippleRadii[c];
        ASSERT_EQ(p.first + 30 * (p.rings - 1), p.last);
        expected.push_back(call(Op::pollKey).returns(""));
        for (int r = p.first; r <= p.last; r += 30) {
            if (c == 15) {
                expected.push_back(call(Op::drawEllipse, 320, 175, r, c));
                expected.push_back(call(Op::drawEllipse, 320, 175, r + 1, c));
            } else {
                expected.push_back(call(Op::drawEllipse, 320, 175, r - 3, c));
                expected.push_back(call(Op::drawEllipse, 320, 175, r + 1, c));
                expected.push_back(call(Op::floodFill, 320 - r, 175, c, c));
                expected.push_back(call(Op::floodFill, 320 + r, 175, c, c));
                expected.push_back(call(Op::drawEllipse, 320, 175, r, c));
            }
        }
    }
    expected.push_back(call(Op::waitKey).returns("b"));
    EXPECT_EQ(h.trace, expected);
}

TEST(RippleRings, AKeyIsSeenAtTheStartOfTheNextPass) {
    // Ellipses per pass: 39 in passes 1-10, 42 in passes 11-14, 28 in pass 15.
    constexpr int kBeforePass15 = 10 * 39 + 4 * 42;
    struct Case {
        const char* what;
        int pressAfterEllipse;  // 0: waiting at the start
        std::string key;
        int passes;
        Ending ending;
        int waits;
    };
    const Case cases[] = {
        {"key waiting: nothing drawn", 0, "a", 0, Ending::returned, 1},
        {"ESC waiting: the ESC gate ends the show", 0, kEsc, 0, Ending::showEnded, 0},
        {"key during pass 1", 1, "a", 1, Ending::returned, 1},
        {"ESC during pass 3", 39 * 2 + 5, kEsc, 3, Ending::showEnded, 0},
        {"ESC during pass 15 waits for the wait gate", kBeforePass15 + 1, kEsc, 15, Ending::showEnded, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowHarness h;
        h.show.rememberedKey = "stale";
        if (c.pressAfterEllipse == 0)
            h.machine.keyboard().press(c.key);
        else
            h.pressAfter(Op::drawEllipse, c.pressAfterEllipse, c.key);
        h.gateKeys = {"b"};
        EXPECT_EQ(endingName(h.run(rippleRings)), endingName(c.ending));
        EXPECT_EQ(h.count(call(Op::pollKey).returns("")), c.passes);
        const std::vector<Event> ellipses = h.calls(Op::drawEllipse);
        const int drawnPasses = ellipses.empty() ? 0 : static_cast<int>(ellipses.back().numbers().back());
        EXPECT_EQ(drawnPasses, c.passes);
        EXPECT_EQ(h.count(Op::waitKey), c.waits);
        EXPECT_EQ(h.show.rememberedKey, c.passes == 15 ? "" : c.key);
    }
}

// Along the axis each 30-pixel repeat shows, from the inside out: 14, a double ring of 15, 14,
// then 13 down to 2 two pixels each, and one pixel of 1; inside the bands nothing is left unpainted.
TEST(RippleRings, FinishedBandsRepeatEveryThirtyPixels) {
    ShowHarness h;
    h.gateKeys = {"b"};
    ASSERT_EQ(h.run(rippleRings), Ending::returned);
    const int kRepeat[30] = {1,  14, 15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9,
                             9,  8,  8,  7,  7,  6,  6,  5,  5,  4,  4,  3,  3,  2,  2};
    EXPECT_EQ(h.pixel(320, 175), 0);  // inside the radius-1 ring
    for (int d = 1; d <= 319; ++d) {
        ASSERT_EQ(h.pixel(320 - d, 175), kRepeat[d % 30]) << "left " << d;
        ASSERT_EQ(h.pixel(320 + d, 175), kRepeat[d % 30]) << "right " << d;
    }
    EXPECT_EQ(h.pixel(0, 175), kRepeat[320 % 30]);  // the left piece of the r = 320 band

    // Within the bands that are painted whole (out to radius 300) only the centre is left at 0.
    const double q = 187.0 / 256.0;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            const double dx = (x - 320) / 300.0, dy = (y - 175) / (300.0 * q);
            if (dx * dx + dy * dy >= 1 || (std::abs(x - 320) <= 1 && std::abs(y - 175) <= 1)) continue;
            ASSERT_NE(h.pixel(x, y), 0) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace aw
