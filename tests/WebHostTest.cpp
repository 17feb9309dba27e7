// The web host's parts that need no browser: pacing against the browser's clock, the page's
// address, the key script played into the page and the picture as the canvas takes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/DisplayMachine.h"
#include "host/options/PageAddress.h"
#include "host/picture/FrameColours.h"
#include "host/run/PlannedKeys.h"
#include "host/web/WebPacer.h"

namespace aw {
namespace {

// Checks the pacer, the address parser, the planned keys and the pixel conversion by calling them
// directly with chosen inputs. Each test builds its own objects, so no state passes from one test
// to another. Time is passed in as nanosecond numbers or set on the machine's own clock, so a
// minute-long wait costs nothing and gives the same result on each run. Address text goes through
// pageAddressFrom, which returns options, a pattern and keys or throws UsageError. Pictures are
// drawn on a DisplayMachine and compared byte by byte after conversion.
constexpr std::int64_t ms(double v) { return static_cast<std::int64_t>(v * 1'000'000); }

TEST(WebPacer, YieldsWhenAheadOfTheClockOrWhenTheRefreshBudgetIsSpent) {
    WebPacer pacer;
    // Ties emulated time 0 to clock time 1000 ms, so emulated 10 ms falls due at 1010 ms.
    pacer.rebase(0, ms(1000));
    EXPECT_TRUE(pacer.shouldYield(ms(10), ms(1005)));   // the picture of 1010 ms is ready early
    EXPECT_FALSE(pacer.shouldYield(ms(10), ms(1011)));  // behind, and computing for 11 ms
    // The picture is overdue here, so the spent budget alone causes the yield; reaching the budget
    // exactly already counts as spent.
    EXPECT_TRUE(pacer.shouldYield(ms(10), ms(1000) + WebPacer::kBudgetNs));
    // Waking starts the budget afresh: at 1020 ms only 7 ms have been used, and the picture due at
    // 1010 ms is late, so work goes on.
    pacer.woke(ms(1013));
    EXPECT_FALSE(pacer.shouldYield(ms(10), ms(1020)));
    EXPECT_EQ(WebPacer::nextDeadline(ms(10)), ms(10) + WebPacer::kStepNs);
}

TEST(WebPacer, LagBeyondTheCapIsForgivenAndStaysForgiven) {
    WebPacer pacer;
    pacer.rebase(0, 0);
    // A second-long stall (a tab in the background): only the cap is caught up.
    EXPECT_EQ(pacer.dueAt(0, ms(1000)), ms(1000) - WebPacer::kMaxLagNs);
    // With the base moved, this emulated time falls due at 1001 ms, 1 ms ahead of the clock, so
    // the pacer yields.
    EXPECT_TRUE(pacer.shouldYield(WebPacer::kMaxLagNs + ms(1), ms(1000)));
    // The dueAt call above moved the base for good: emulated 0 now belongs to 900 ms, so emulated
    // 500 ms is due at 1400 ms. Were the lag only clipped in the result, this would give 900 ms.
    // Because dueAt changes the pacer, the order of these calls matters.
    EXPECT_EQ(pacer.dueAt(ms(500), ms(1000)), ms(1400));
    // Lag within the cap is kept, to be caught up.
    pacer.rebase(0, 0);
    EXPECT_EQ(pacer.dueAt(0, ms(50)), 0);
}

TEST(WebPacer, SpeedScalesEmulatedTimeAndUnpacedNeverWaitsForTheClock) {
    WebPacer twice(Speed(2.0));
    twice.rebase(ms(100), ms(1000));
    EXPECT_EQ(twice.dueAt(ms(120), ms(1000)), ms(1010));
    EXPECT_EQ(twice.emulatedFor(ms(1000)), ms(2000));

    WebPacer unpaced(Speed::unpaced());
    unpaced.rebase(0, 0);
    EXPECT_FALSE(unpaced.shouldYield(ms(60'000), ms(1)));  // a minute ahead, yet no wait
    EXPECT_TRUE(unpaced.shouldYield(ms(60'000), WebPacer::kBudgetNs));
    EXPECT_EQ(unpaced.emulatedFor(ms(1000)), ms(1000));   // a wait for a key still passes time
}

TEST(PageAddress, ParametersMeanWhatTheirCommandLineOptionsMean) {
    EXPECT_FALSE(pageOptions("").startTime);
    EXPECT_FALSE(pageOptions("?", "#").startTime);
    EXPECT_DOUBLE_EQ(*pageOptions("?start-time=3600").startTime, 3600);
    EXPECT_DOUBLE_EQ(*pageOptions("start-time=%33600.5&").startTime, 3600.5);

    const Options o = pageOptions("?speed=2&&without-mode=640x350x16");
    EXPECT_EQ(o.speed, Speed(2.0));
    ASSERT_EQ(o.withoutModes.size(), 1u);
    EXPECT_EQ(o.withoutModes[0], ScreenMode::ega640x350x16);
    EXPECT_TRUE(pageOptions("?speed=max").speed.isUnpaced());
    EXPECT_EQ(pageOptions("?without-mode=320x200x4&without-mode=640x350x16").withoutModes.size(), 2u);

    // A parameter given twice counts as its last value; the fragment comes last of all.
    EXPECT_EQ(pageOptions("?speed=max&speed=0.25").speed, Speed(0.25));
    EXPECT_TRUE(pageOptions("?speed=0.25&speed=max").speed.isUnpaced());
    EXPECT_FALSE(pageOptions("?start-time=1").pattern);
    EXPECT_EQ(pageOptions("?pattern=7").pattern, 7);
    EXPECT_EQ(pageOptions("", "#26").pattern, 26);
    EXPECT_EQ(pageOptions("?pattern=7", "#3").pattern, 3);

    const std::vector<ScriptKey> keys = pageOptions("?keys=space+x%405+esc").keys.value();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].keystroke, " ");
    EXPECT_FALSE(keys[0].delaySeconds);
    EXPECT_EQ(keys[1].keystroke, "x");
    EXPECT_DOUBLE_EQ(*keys[1].delaySeconds, 5.0);
    EXPECT_EQ(keys[2].keystroke, "\x1b");

    // Autoplay as --auto, --auto-hold, --auto-endless and --loop give it.
    const Options autoplay = pageOptions("?auto&auto-hold=1.5&auto-endless=10&loop");
    EXPECT_TRUE(autoplay.autoPlay && autoplay.loop);
    EXPECT_DOUBLE_EQ(*autoplay.autoHold, 1.5);
    EXPECT_DOUBLE_EQ(*autoplay.autoEndless, 10);
    EXPECT_FALSE(pageOptions("?loop").autoPlay);
    for (const char* bad : {"?auto=1", "?auto&auto-hold=4000", "?auto&auto-endless=0", "?auto-hold=2"}) {
        EXPECT_THROW(pageOptions(bad), UsageError) << bad;
    }
}

TEST(PageAddress, EachParameterTakesExactlyTheRangeItsMessageGives) {
    struct Case {
        const char* search;
        const char* hash;
        bool accepted;
    };
    const Case cases[] = {
        {"?start-time=0", "", true},      {"?start-time=86399.999", "", true}, {"?start-time=86400", "", false},
        {"?start-time=-1", "", false},    {"?speed=0.25", "", true},           {"?speed=0.2499", "", false},
        {"?speed=64", "", true},          {"?speed=64.01", "", false},         {"?pattern=1", "", true},
        {"?pattern=26", "", true},        {"?pattern=0", "", false},           {"?pattern=27", "", false},
        {"?pattern=2.5", "", false},      {"?pattern=+3", "", false},          {"", "#1", true},
        {"", "#26", true},                {"", "#0", false},                   {"", "#27", false},
        {"", "#%32", true},               {"", "#five", false},
    };
    for (const Case& c : cases) {
        bool accepted = true;
        try {
            pageOptions(c.search, c.hash);
        } catch (const UsageError&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.search << c.hash;
    }
}

TEST(PageAddress, BadAddressesAreRefusedInThePagesWordsWithWhatIsAllowed) {
    struct Case {
        const char* search;
        const char* hash;
        const char* message;
    };
    const Case cases[] = {
        {"?start-time=noon", "",
         "\"start-time=noon\" in the address is not a start time: give seconds after midnight, from 0 to 86399.999 "
         "(3600 is 1 a.m.)."},
        {"?start-time", "", "\"start-time=\" in the address is not a start time: give seconds after midnight"},
        {"?start-time=1+2", "", "\"start-time=1 2\" in the address"},
        {"?speed=100", "",
         "\"speed=100\" in the address is not a speed: give a number from 0.25 to 64 (1 is the show's own pace), or "
         "max."},
        {"?speed=%00", "",
         "\"speed=\\x00\" in the address is not a speed: give a number from 0.25 to 64 (1 is the show's own pace), or "
         "max."},
        {"?without-mode=320x200x16", "", "is not a display mode the page can leave out: give 320x200x4 or 640x350x16."},
        {"?pattern=30", "", "\"pattern=30\" in the address is not a pattern of the show: give a number from 1 to 26."},
        {"", "#0", "\"#0\" in the address is not a pattern of the show: give a number from 1 to 26."},
        {"?keys=space+foo", "",
         "\"keys=space foo\" in the address is not a key script (unknown key \"foo\" in key script item 2 (column 7)): "
         "give keys separated by spaces"},
        {"?keys=%01", "", "(unknown key \"\\x01\" in key script item 1 (column 1))"},
    };
    for (const Case& c : cases) {
        try {
            pageOptions(c.search, c.hash);
            ADD_FAILURE() << c.search << c.hash << " was accepted";
        } catch (const UsageError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << c.search << c.hash << ": " << message;
            EXPECT_EQ(message.back(), '.') << message;
            for (char ch : message) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20) << message;
        }
    }
    // A long value is cut short in the message.
    try {
        pageOptions("?speed=" + std::string(500, '9'));
        ADD_FAILURE() << "a long speed was accepted";
    } catch (const UsageError& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u) << e.what();
    }
}

// Parameters the page does not know (a sharing site's, an option of another host) are left aside,
// named once each, and the rest of the address still counts.
TEST(PageAddress, UnknownParametersAreLeftAsideAndNamed) {
    struct Case {
        const char* search;
        std::vector<std::string> ignored;
    };
    const Case cases[] = {
        {"?utm_source=newsletter&speed=2&fbclid=IwAR0x", {"utm_source", "fbclid"}},
        {"?headless&speed=2", {"headless"}},
        {"?Speed=3&speed=2&Speed=4", {"Speed"}},
        {"?%00=1&speed=2", {std::string(1, '\0')}},
        {"?speed=2", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ignored;
        const Options o = pageOptions(c.search, "", &ignored);
        EXPECT_EQ(o.speed, Speed(2)) << c.search;
        EXPECT_EQ(ignored, c.ignored) << c.search;
    }
    // A known parameter with a bad value is refused though unknown ones come with it.
    EXPECT_THROW(pageOptions("?fbclid=1&speed=100"), UsageError);
    EXPECT_NO_THROW(pageOptions("?fbclid=1"));
}

TEST(PlannedKeys, BareKeysGoAtWaitsAndTimedOnesCountFromWhenTheKeyBeforeFellDue) {
    DisplayMachine machine;
    KeyboardInput& keyboard = machine.keyboard();
    // pressDue takes the time from the machine, so the clock must be moved before each call.
    const auto at = [&](std::int64_t t) { machine.time().advanceTo(t); };
    PlannedKeys keys(parseKeyScript("a b@2 c@0.5 d"), {});
    at(ms(1000));
    keys.begin(ms(1000));
    EXPECT_EQ(keys.nextDue(), PlannedKeys::kNever);
    at(ms(60'000));
    keys.pressDue(machine);  // a bare key waits for a wait, however long
    EXPECT_EQ(keyboard.pending(), 0u);
    EXPECT_EQ(keys.waitEndsAt(ms(60'000)), ms(60'000));
    // Presses a at 60 s, which starts the count for b: due 2 s later, at 62 s.
    keys.pressForWait(machine);
    EXPECT_EQ(keys.nextDue(), ms(62'000));
    EXPECT_EQ(keys.waitEndsAt(ms(60'100)), ms(62'000));  // a wait lasts until the timed key
    at(ms(61'999));
    keys.pressDue(machine);
    EXPECT_EQ(keyboard.pending(), 1u);
    at(ms(62'700));
    // One call presses both overdue keys. c was due at 62.5 s; counted from this late call at 62.7
    // s it would not be due until 63.2 s.
    keys.pressDue(machine);  // b at 62 s, and c half a second after b fell due
    EXPECT_EQ(keyboard.pending(), 3u);
    EXPECT_EQ(keys.nextDue(), PlannedKeys::kNever);
    EXPECT_EQ(keys.waitEndsAt(ms(70'000)), ms(70'000));
    keys.pressForWait(machine);
    // An empty result means that no planned key will end the wait, unlike a time that has already
    // come.
    EXPECT_FALSE(keys.waitEndsAt(ms(71'000)));  // used up, and no autoplay
    std::string order;
    while (keyboard.pending()) order += keyboard.pollKey();
    EXPECT_EQ(order, "abcd");
}

TEST(PlannedKeys, AutoplayPressesTheSpaceBarAfterTheHoldAndStopsAnEndlessPatternOnce) {
    DisplayMachine machine;
    // No script, autoplay on, a hold of 2 s and a limit of 30 s for endless patterns.
    PlannedKeys keys({}, {true, 2, 30});
    EXPECT_EQ(keys.waitEndsAt(ms(5000)), ms(7000));
    machine.setScene(13, "Bouncing Line");  // draws until a key
    // Must follow setScene, since the scene is read from the machine; the 30 s count from its
    // clock, still at 0 here.
    keys.sceneBegan(machine);
    EXPECT_EQ(keys.nextDue(), ms(30'000));
    machine.time().advanceTo(ms(30'000));
    keys.pressDue(machine);
    // The second call at the same time must add nothing, or the extra key would be left for a
    // later wait.
    keys.pressDue(machine);
    EXPECT_EQ(machine.keyboard().pending(), 1u);
    EXPECT_EQ(keys.nextDue(), PlannedKeys::kNever);
    machine.setScene(15, "Square Spiral");  // ends by itself: no key while it draws
    keys.sceneBegan(machine);
    EXPECT_EQ(keys.nextDue(), PlannedKeys::kNever);
}

TEST(FrameRgba, EveryPixelIsItsPaletteColourAsRedGreenBlueAndOpaqueAlpha) {
    DisplayMachine machine;
    machine.screen().powerOn(ScreenMode::ega640x350x16);
    machine.screen().setPaletteEntry(1, 4);   // EGA red: 0xAA0000
    // 57 is 32 + 16 + 8 + 1: the weak bits of red, green and blue plus the strong blue bit, hence
    // 0x55, 0x55, 0xFF.
    machine.screen().setPaletteEntry(2, 57);  // light blue: 0x5555FF
    machine.screen().setPixel(Point(3, 2), 1);
    // The last pixel of the picture shows up a wrong row length or a missing end.
    machine.screen().setPixel(Point(639, 349), 2);

    std::vector<std::uint8_t> rgba;
    renderRgba(machine.frame(), rgba);
    ASSERT_EQ(rgba.size(), 640u * 350u * 4u);
    // Four bytes a pixel, row by row: (3, 2) starts at byte (2 * 640 + 3) * 4 = 5132.
    const auto at = [&](int x, int y) { return std::vector<std::uint8_t>(rgba.begin() + (y * 640 + x) * 4, rgba.begin() + (y * 640 + x) * 4 + 4); };
    EXPECT_EQ(at(3, 2), (std::vector<std::uint8_t>{0xAA, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(at(639, 349), (std::vector<std::uint8_t>{0x55, 0x55, 0xFF, 0xFF}));

    // The same picture as every other host shows: each pixel is the RGB frame's pixel.
    std::vector<std::uint32_t> rgb(640u * 350u);
    // renderRgb gets a bare pointer, so the buffer must already have room for the whole mode.
    renderRgb(machine.screen(), rgb.data());
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const std::uint32_t got = (std::uint32_t{rgba[i * 4]} << 16) | (std::uint32_t{rgba[i * 4 + 1]} << 8) | rgba[i * 4 + 2];
        ASSERT_EQ(got, rgb[i]) << "pixel " << i;
        ASSERT_EQ(rgba[i * 4 + 3], 0xFF) << "pixel " << i;
    }

    // A smaller mode gives a smaller picture.
    machine.screen().powerOn(ScreenMode::ega320x200x16);
    // The same vector is reused on purpose: it must shrink from 896000 to 256000 bytes, leaving no
    // tail of the larger picture.
    renderRgba(machine.frame(), rgba);
    EXPECT_EQ(rgba.size(), 320u * 200u * 4u);
}

}  // namespace
}  // namespace aw
