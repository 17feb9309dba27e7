// The flash guard: what the viewer sees stays within the limit, changes that make no flash pass at
// once, a picture that stands still is shown as made, and the generation follows what is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/flash/FlashAnalyser.h"
#include "host/flash/FlashGuard.h"
#include "host/headless/FlashReport.h"
#include "tests/flash/FlashFrames.h"

namespace aw {
namespace {

using testing::FlashFrames;
using testing::squareWave;

constexpr int kBlack = 0, kDarkGrey = 56, kGrey = 7, kWhite = 63, kRed = 4;
constexpr std::int64_t kFrameNs = 1'000'000'000 / 60;

TEST(FlashGuard, HoldsFastFlashesWithinTheLimitAndShowsStillPicturesAsMade) {
    struct Case {
        const char* what;
        double hz;
        int a, b;
    };
    const Case cases[] = {
        {"a whole-screen 10 Hz flash", 10, kBlack, kWhite},
        {"a whole-screen 30 Hz flash", 30, kBlack, kWhite},
        {"a red 8 Hz flash", 8, kDarkGrey, kRed},
    };
    for (const Case& c : cases) {
        FlashFrames frames({{0, 0, 640, 350}});
        FlashGuard guard(true);
        FlashAnalyser analyser;
        FlashCounts most;
        FrameView shown;
        for (int i = 0; i < 240; ++i) {
            shown = guard.show(frames.frame(squareWave(i, c.hz, c.a, c.b)), i * kFrameNs);
            const FlashCounts counts = analyser.add(shown);
            most.general = std::max(most.general, counts.general);
            most.red = std::max(most.red, counts.red);
        }
        EXPECT_FALSE(most.overLimit()) << c.what << ": " << most.general << " general, " << most.red << " red";
        EXPECT_GE(most.general + most.red, 2) << c.what << " is still seen to flash";
        // The show stops on its last colour: the guard shows it within one gap, and says when.
        const FrameView last = frames.frame(c.b);
        std::int64_t t = 240 * kFrameNs;
        shown = guard.show(last, t);
        if (shown.palette[1] != c.b) {
            ASSERT_TRUE(guard.nextChangeNs().has_value()) << c.what;
            EXPECT_LE(*guard.nextChangeNs() - t, kLetGoGapNs) << c.what;
            shown = guard.show(last, *guard.nextChangeNs());
        }
        EXPECT_EQ(shown.palette[1], c.b) << c.what;
        EXPECT_FALSE(guard.nextChangeNs().has_value()) << c.what;
    }
}

TEST(FlashGuard, PassesChangesThatMakeNoFlashAtOnce) {
    // A one-way fade, however fast, is shown as made.
    FlashFrames frames({{0, 0, 640, 350}});
    FlashGuard guard(true);
    for (int colour : {kBlack, kDarkGrey, kGrey, kWhite}) {
        EXPECT_EQ(guard.show(frames.frame(colour), 0).palette[1], colour);
    }
}

TEST(FlashGuard, OffPassesThePictureAsItIs) {
    FlashFrames frames({{0, 0, 640, 350}});
    FlashGuard guard;
    for (int i = 0; i < 30; ++i) {
        const FrameView frame = frames.frame(squareWave(i, 30, kBlack, kWhite));
        const FrameView shown = guard.show(frame, i * kFrameNs);
        EXPECT_EQ(shown.palette, frame.palette);
        EXPECT_EQ(shown.generation, frame.generation);
        EXPECT_EQ(shown.pixels, frame.pixels);
    }
    EXPECT_FALSE(guard.nextChangeNs().has_value());
}

TEST(FlashGuard, ItsGenerationChangesExactlyWhenWhatItShowsDoes) {
    FlashFrames frames({{0, 0, 640, 350}});
    FlashGuard guard(true);
    FrameView before = guard.show(frames.frame(kBlack), 0);
    std::vector<std::uint8_t> shownBefore(before.pixels, before.pixels + before.pixelCount());
    for (int i = 1; i < 120; ++i) {
        const FrameView shown = guard.show(frames.frame(squareWave(i, 20, kBlack, kWhite)), i * kFrameNs);
        const bool same = shown.palette == before.palette &&
                          std::equal(shownBefore.begin(), shownBefore.end(), shown.pixels);
        EXPECT_EQ(shown.generation == before.generation, same) << "frame " << i;
        before = shown;
    }
    // Switching the guard off and on again is a new picture for the host.
    guard.setOn(false);
    const FrameView off = guard.show(frames.frame(kBlack), 200 * kFrameNs);
    guard.setOn(true);
    EXPECT_NE(guard.show(frames.frame(kBlack), 201 * kFrameNs).generation, off.generation);
}

// A short headless run of Starburst Flash (the show's last pattern, its background register taking
// random colours many times a second), with and without the guard.
TEST(FlashGuard, KeepsStarburstFlashWithinTheLimit) {
    for (const bool guarded : {false, true}) {
        Options options;
        options.startTime = 3600;
        options.pattern = 26;
        options.autoEndless = 8;
        options.flashGuard = guarded;
        std::vector<SceneFlashes> scenes;
        const RunResult result = measureFlashes(options, scenes);
        ASSERT_EQ(result.status, 0);
        const auto starburst =
            std::find_if(scenes.begin(), scenes.end(), [](const SceneFlashes& s) { return s.row == 26; });
        ASSERT_NE(starburst, scenes.end());
        EXPECT_EQ(starburst->worst.overLimit(), !guarded)
            << (guarded ? "guarded: " : "as made: ") << starburst->worst.general << " general, "
            << starburst->worst.red << " red";
    }
}

}  // namespace
}  // namespace aw
