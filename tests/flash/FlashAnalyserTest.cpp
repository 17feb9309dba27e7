// The analyser against sequences whose flashes are known: how often, how large, how bright, how red.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "host/flash/FlashAnalyser.h"
#include "host/flash/FlashRule.h"
#include "tests/flash/FlashFrames.h"

namespace aw {
namespace {

using testing::FlashFrames;
using testing::Patch;
using testing::squareWave;

// EGA colour numbers.
constexpr int kBlack = 0, kDarkGrey = 56, kGrey = 7, kWhite = 63, kRed = 4, kLightCyan = 59;

// Covers the whole picture that FlashFrames makes by default. FlashFrames writes a patch's pixels
// without clipping them, so every patch in these tests has to lie inside 640 x 350.
const Patch kWholeScreen{0, 0, 640, 350};

// One sequence: the patches carry attribute 1, and `colour` gives the EGA colour that attribute
// shows at each frame.
struct Case {
    const char* what;
    std::vector<Patch> patches;
    std::function<int(int frame)> colour;
    int general, red;  // the most in any one second
};

// Plays the frames into an analyser made for this call, so no flash of an earlier sequence is
// still counted. The two maxima are kept apart: the most general and the most red flashes may come
// from different seconds.
FlashCounts mostIn(FlashFrames& frames, const std::function<int(int)>& colour, int frameCount) {
    FlashAnalyser analyser;
    FlashCounts most;
    for (int i = 0; i < frameCount; ++i) {
        const FlashCounts c = analyser.add(frames.frame(colour(i)));
        most.general = std::max(most.general, c.general);
        most.red = std::max(most.red, c.red);
    }
    return most;
}

// The patch sizes sit on either side of the quarter: 80 x 78 is 6240 pixels and counts, 80 x 77 is
// 6160 and does not, 40 x 40 is only 1600. The two far patches add up to 6400, but they start 540
// pixels apart and no field 213 wide holds both.
TEST(FlashAnalyser, CountsTheFlashesOfKnownSequences) {
    // A 640 x 350 picture's field is 213 x 117 pixels; a quarter of it is 6231 pixels.
    const Case cases[] = {
        {"a whole-screen 2 Hz flash", {kWholeScreen}, [](int i) { return squareWave(i, 2, kBlack, kWhite); }, 2, 0},
        {"a whole-screen 5 Hz flash", {kWholeScreen}, [](int i) { return squareWave(i, 5, kBlack, kWhite); }, 5, 0},
        {"a 5 Hz flash on a small patch", {{300, 150, 40, 40}},
         [](int i) { return squareWave(i, 5, kBlack, kWhite); }, 0, 0},
        {"a 5 Hz flash on a quarter of the field", {{100, 100, 80, 78}},
         [](int i) { return squareWave(i, 5, kBlack, kWhite); }, 5, 0},
        {"a 5 Hz flash on a little less", {{100, 100, 80, 77}},
         [](int i) { return squareWave(i, 5, kBlack, kWhite); }, 0, 0},
        {"two patches too far apart to share a field", {{0, 0, 80, 40}, {540, 300, 80, 40}},
         [](int i) { return squareWave(i, 5, kBlack, kWhite); }, 0, 0},
        {"a red 4 Hz flash as bright as grey", {kWholeScreen},
         [](int i) { return squareWave(i, 4, kDarkGrey, kRed); }, 0, 4},
        {"a 5 Hz flash between bright colours", {kWholeScreen},
         [](int i) { return squareWave(i, 5, kLightCyan, kWhite); }, 0, 0},
        {"a slow fade up and down every 2 s", {kWholeScreen},
         [](int i) {
             // Each step lasts 15 frames, so the eight take 120 frames, or 2 s. White stands twice
             // in the middle and black at both ends, so each extreme is held for 30 frames.
             constexpr int kRamp[] = {kBlack, kDarkGrey, kGrey, kWhite, kWhite, kGrey, kDarkGrey, kBlack};
             return kRamp[(i / 15) % 8];
         },
         1, 0},
    };
    for (const Case& c : cases) {
        FlashFrames frames(c.patches);
        // 180 frames are 3 s at 60 a second, one and a half rounds of the slow fade.
        const FlashCounts most = mostIn(frames, c.colour, 180);
        EXPECT_EQ(most.general, c.general) << c.what;
        EXPECT_EQ(most.red, c.red) << c.what;
        // Exactly 3 flashes are still within the limit, and either count alone can break it.
        EXPECT_EQ(most.overLimit(), c.general > 3 || c.red > 3) << c.what;
    }
}

TEST(FlashAnalyser, CountsOnlyTheLastSecond) {
    // Ten flashes in a burst, then stillness: a second after the burst nothing counts.
    FlashFrames frames({kWholeScreen});
    FlashAnalyser analyser;
    FlashCounts last;
    for (int i = 0; i < 180; ++i) {
        // The burst ends on white at frame 59, so the last change is the drop to black at frame
        // 60. The final call, at frame 179, comes 119 frames later.
        last = analyser.add(frames.frame(i < 60 ? squareWave(i, 10, kBlack, kWhite) : kBlack));
    }
    EXPECT_EQ(last.general, 0);
}

TEST(FlashRule, LightOfColours) {
    struct Light {
        std::uint32_t rgb;
        double luminance, red;
    };
    // Red counts only where it makes 0.8 of the light; (R - G - B) x 320 with linear channels.
    const Light lights[] = {
        {0x000000, 0, 0},       {0xFFFFFF, 1, 0},           {0xFF0000, 0.2126, 320},
        {0xAA0000, 0.0855, 128.6}, {0xAAAAAA, 0.402, 0},    {0xFF5555, 0.2126 + 0.7874 * 0.0908, 261.9},
    };
    // For 0xFF5555 the linear channels are 1, 0.0908 and 0.0908: red makes 1 / 1.1816 = 0.85 of
    // the light, so it counts, with (1 - 0.1816) x 320 = 261.9.
    for (const Light& l : lights) {
        const LightOf light = lightOfRgb(l.rgb);
        EXPECT_NEAR(light.luminance, l.luminance, 1e-3) << std::hex << l.rgb;
        EXPECT_NEAR(light.red, l.red, 0.5) << std::hex << l.rgb;
    }
}

}  // namespace
}  // namespace aw
