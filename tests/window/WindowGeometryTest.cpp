#include <gtest/gtest.h>

#include "host/picture/PictureScaler.h"
#include "host/sdl/WindowGeometry.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace aw {
namespace {

TEST(WindowGeometry, PictureIsTheLargestCentred4By3Rectangle) {
    struct Case {
        int w, h;
        ViewRect expected;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},    // wide screen: bars left and right
        {800, 480, {80, 0, 640, 480}},
        {640, 800, {0, 160, 640, 480}},        // tall window: bars above and below
        {1000, 1000, {0, 125, 1000, 750}},
        {1001, 1001, {0, 125, 1001, 751}},     // 750.75 rounds to 751
        {1334, 1001, {0, 0, 1334, 1001}},      // 1334.67 would not fit: the width limits
        {641, 480, {0, 0, 640, 480}},          // one spare column stays black
        {1, 1, {0, 0, 1, 1}},
        {0, 480, {}},
    };
    for (const Case& c : cases) {
        const ViewRect r = letterbox(c.w, c.h);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        if (r.w > 0) {
            EXPECT_LE(r.x + r.w, c.w);
            EXPECT_LE(r.y + r.h, c.h);
        }
    }
}

TEST(WindowGeometry, DefaultScaleIsTheLargestMultipleThatFits) {
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {1920, 1040, 2},  // a full-HD desktop less its panel
        {1920, 1080, 2},
        {2560, 1400, 2},
        {2560, 1440, 3},
        {3840, 2100, 4},
        {1280, 960, 2},
        {1280, 959, 1},
        {1279, 960, 1},
        {1024, 768, 1},
        {800, 400, 1},    // smaller than one multiple: still 1
    };
    for (const Case& c : cases) EXPECT_EQ(defaultScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(WindowGeometry, DefaultSizeIsTheLargest4By3WithinNinetyPerCentOfTheDesktop) {
    struct Case {
        int w, h;  // the usable area, 0 x 0 when unknown
        WindowSize size;
    };
    const Case cases[] = {
        {1366, 768, {921, 691}},    // a laptop: 90 % is 1229 x 691, not a whole multiple
        {1920, 1080, {1296, 972}},
        {1920, 1040, {1248, 936}},  // a full-HD desktop less its panel
        {1280, 1024, {1152, 864}},  // taller than 4:3: the width limits
        {2560, 1440, {1728, 1296}},
        {800, 600, {720, 540}},
        {700, 500, {640, 480}},     // 90 % is smaller than 640 x 480: that still
        {0, 0, {640, 480}},
    };
    for (const Case& c : cases) {
        const WindowSize size = defaultWindowSize(c.w, c.h);
        EXPECT_EQ(size, c.size) << c.w << "x" << c.h << " gave " << size.w << "x" << size.h;
        if (c.w >= 712) {
            EXPECT_LE(size.w, c.w * 9 / 10);
            EXPECT_LE(size.h, c.h * 9 / 10);
            // 4:3 to the pixel: the 4:3 height of the width is the height, give or take the rounding.
            EXPECT_LE(std::abs(size.w * 3 - size.h * 4), 3) << c.w << "x" << c.h;
        }
    }
}

TEST(WindowGeometry, AScaleAskedForIsAWholeMultipleCappedToTheDesktopUnlessFullScreen) {
    struct Case {
        std::optional<int> asked;
        bool fullscreen;
        int w, h;  // the usable area, 0 x 0 when unknown
        WindowSize size;
        const char* capped;
    };
    const Case cases[] = {
        {std::nullopt, false, 1920, 1040, {1248, 936}, ""},
        {std::nullopt, false, 0, 0, {640, 480}, ""},  // nothing known: 640 x 480
        {std::nullopt, true, 1920, 1040, {1248, 936}, ""},
        {1, false, 1920, 1040, {640, 480}, ""},       // smaller than the default: as asked
        {2, false, 1920, 1040, {1280, 960}, ""},
        {3, false, 1920, 1040, {1280, 960},
         "--scale 3 (1920 x 1440) does not fit the desktop's 1920 x 1040; using --scale 2"},
        {16, false, 800, 400, {640, 480},
         "--scale 16 (10240 x 7680) does not fit the desktop's 800 x 400; using --scale 1"},
        {3, true, 1920, 1040, {1920, 1440}, ""},  // full screen: the picture is fitted to the screen anyway
        {5, false, 0, 0, {3200, 2400}, ""},       // nothing known to cap it by
    };
    for (const Case& c : cases) {
        std::string capped = "left from before";
        const WindowSize size = windowSize(c.asked, c.fullscreen, c.w, c.h, capped);
        EXPECT_EQ(size, c.size) << c.asked.value_or(0) << " on " << c.w << "x" << c.h << " gave " << size.w << "x"
                                << size.h;
        EXPECT_EQ(capped, c.capped);
    }
}

}  // namespace
}  // namespace aw

namespace aw {
namespace {

TEST(PictureScaler, EachOutputPixelShowsTheSourcePixelUnderItsCentre) {
    struct Case {
        int out, outSize, sourceSize, expected;
    };
    const Case cases[] = {
        {0, 480, 350, 0},     {1, 480, 350, 1},   {2, 480, 350, 1},   {479, 480, 350, 349},
        {0, 480, 200, 0},     {1, 480, 200, 0},   {2, 480, 200, 1},   {479, 480, 200, 199},
        {0, 640, 320, 0},     {1, 640, 320, 0},   {2, 640, 320, 1},   {639, 640, 320, 319},
        {0, 600, 350, 0},     {599, 600, 350, 349},
        {100, 1000, 640, 64},  // (2*100+1)*640/2000 = 64.32
        {0, 320, 640, 1},      // shrinking samples the pixel under the centre, not the first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sourceIndex(c.out, c.outSize, c.sourceSize), c.expected)
            << c.out << " of " << c.outSize << " from " << c.sourceSize;
    }
}

TEST(PictureScaler, ScalesByTheMapsAndKeepsThePitch) {
    // A 3 x 2 source with distinct pixels into 7 x 5 with rows 8 pixels apart.
    const std::uint32_t source[] = {1, 2, 3, 4, 5, 6};
    std::vector<std::uint32_t> out(8 * 5, 0xdead);
    PictureScaler scaler;
    scaler.scale(source, 3, 2, out.data(), 7, 5, 8 * 4);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const std::uint32_t want = source[sourceIndex(y, 5, 2) * 3 + sourceIndex(x, 7, 3)];
            EXPECT_EQ(out[y * 8 + x], want) << x << "," << y;
        }
        EXPECT_EQ(out[y * 8 + 7], 0xdeadu) << "the pitch padding of row " << y << " is left alone";
    }
}

}  // namespace
}  // namespace aw
