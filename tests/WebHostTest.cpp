// The web host's parts that need no browser: pacing against the browser's clock, the page's
// address parameters and the picture as the canvas takes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/DisplayMachine.h"
#include "display/FrameRgb.h"
#include "host/common/FrameRgba.h"
#include "host/web/PageQuery.h"
#include "host/web/WebPacer.h"

namespace aw {
namespace {

constexpr std::int64_t ms(double v) { return static_cast<std::int64_t>(v * 1'000'000); }

TEST(WebPacer, YieldsWhenAheadOfTheClockOrWhenTheRefreshBudgetIsSpent) {
    WebPacer pacer;
    pacer.rebase(0, ms(1000));
    EXPECT_TRUE(pacer.shouldYield(ms(10), ms(1005)));   // the picture of 1010 ms is ready early
    EXPECT_FALSE(pacer.shouldYield(ms(10), ms(1011)));  // behind, and computing for 11 ms
    EXPECT_TRUE(pacer.shouldYield(ms(10), ms(1000) + WebPacer::kBudgetNs));
    pacer.woke(ms(1013));
    EXPECT_FALSE(pacer.shouldYield(ms(10), ms(1020)));
    EXPECT_EQ(WebPacer::nextDeadline(ms(10)), ms(10) + WebPacer::kStepNs);
}

TEST(WebPacer, LagBeyondTheCapIsForgivenAndStaysForgiven) {
    WebPacer pacer;
    pacer.rebase(0, 0);
    // A second-long stall (a tab in the background): only the cap is caught up.
    EXPECT_EQ(pacer.dueAt(0, ms(1000)), ms(1000) - WebPacer::kMaxLagNs);
    EXPECT_TRUE(pacer.shouldYield(WebPacer::kMaxLagNs + ms(1), ms(1000)));
    EXPECT_EQ(pacer.dueAt(ms(500), ms(1000)), ms(1400));
    // Lag within the cap is kept, to be caught up.
    pacer.rebase(0, 0);
    EXPECT_EQ(pacer.dueAt(0, ms(50)), 0);
}

TEST(WebPacer, SpeedScalesEmulatedTimeAndUnpacedNeverWaitsForTheClock) {
    WebPacer twice(2.0);
    twice.rebase(ms(100), ms(1000));
    EXPECT_EQ(twice.dueAt(ms(120), ms(1000)), ms(1010));
    EXPECT_EQ(twice.emulatedFor(ms(1000)), ms(2000));

    WebPacer unpaced(0.0);
    unpaced.rebase(0, 0);
    EXPECT_FALSE(unpaced.shouldYield(ms(60'000), ms(1)));  // a minute ahead, yet no wait
    EXPECT_TRUE(unpaced.shouldYield(ms(60'000), WebPacer::kBudgetNs));
    EXPECT_EQ(unpaced.emulatedFor(ms(1000)), ms(1000));   // a wait for a key still passes time
}

TEST(PageQuery, ParametersMeanWhatTheirCommandLineOptionsMean) {
    EXPECT_FALSE(optionsFromQuery("").startTime);
    EXPECT_FALSE(optionsFromQuery("?").startTime);
    EXPECT_DOUBLE_EQ(*optionsFromQuery("?start-time=3600").startTime, 3600);
    EXPECT_DOUBLE_EQ(*optionsFromQuery("start-time=%33600.5&").startTime, 3600.5);

    const Options o = optionsFromQuery("?speed=2&&without-mode=640x350x16");
    EXPECT_DOUBLE_EQ(o.speed, 2.0);
    EXPECT_FALSE(o.speedMax);
    ASSERT_EQ(o.withoutModes.size(), 1u);
    EXPECT_EQ(o.withoutModes[0], ScreenMode::ega640x350x16);
    EXPECT_TRUE(optionsFromQuery("?speed=max").speedMax);
}

TEST(PageQuery, BadParametersAreUsageErrorsThatSayWhy) {
    struct Case {
        const char* query;
        const char* mentions;
    };
    const Case cases[] = {
        {"?start-time=abc", "bad value \"abc\" for --start-time"},
        {"?start-time=90000", "bad value \"90000\""},
        {"?start-time", "bad value \"\" for --start-time"},
        {"?start-time=1+2", "bad value \"1 2\""},
        {"?speed=100", "bad value \"100\" for --speed"},
        {"?headless", "unknown page parameter \"headless\""},
        {"?keys=space", "unknown page parameter \"keys\""},
    };
    for (const Case& c : cases) {
        try {
            optionsFromQuery(c.query);
            ADD_FAILURE() << c.query << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.query << ": " << e.what();
        }
    }
}

TEST(FrameRgba, EveryPixelIsItsPaletteColourAsRedGreenBlueAndOpaqueAlpha) {
    DisplayMachine machine;
    machine.screen().powerOn(ScreenMode::ega640x350x16);
    machine.screen().setPaletteEntry(1, 4);   // EGA red: 0xAA0000
    machine.screen().setPaletteEntry(2, 57);  // light blue: 0x5555FF
    machine.screen().setPixel(Point(3, 2), 1);
    machine.screen().setPixel(Point(639, 349), 2);

    std::vector<std::uint8_t> rgba;
    renderRgba(machine.frame(), rgba);
    ASSERT_EQ(rgba.size(), 640u * 350u * 4u);
    const auto at = [&](int x, int y) { return std::vector<std::uint8_t>(rgba.begin() + (y * 640 + x) * 4, rgba.begin() + (y * 640 + x) * 4 + 4); };
    EXPECT_EQ(at(3, 2), (std::vector<std::uint8_t>{0xAA, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(at(639, 349), (std::vector<std::uint8_t>{0x55, 0x55, 0xFF, 0xFF}));

    // The same picture as every other host shows: each pixel is the RGB frame's pixel.
    std::vector<std::uint32_t> rgb(640u * 350u);
    renderRgb(machine.screen(), rgb.data());
    for (std::size_t i = 0; i < rgb.size(); ++i) {
        const std::uint32_t got = (std::uint32_t{rgba[i * 4]} << 16) | (std::uint32_t{rgba[i * 4 + 1]} << 8) | rgba[i * 4 + 2];
        ASSERT_EQ(got, rgb[i]) << "pixel " << i;
        ASSERT_EQ(rgba[i * 4 + 3], 0xFF) << "pixel " << i;
    }

    // A smaller mode gives a smaller picture.
    machine.screen().powerOn(ScreenMode::ega320x200x16);
    renderRgba(machine.frame(), rgba);
    EXPECT_EQ(rgba.size(), 320u * 200u * 4u);
}

}  // namespace
}  // namespace aw
