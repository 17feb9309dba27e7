#include <gtest/gtest.h>

#include "host/sdl/WindowGeometry.h"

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

}  // namespace
}  // namespace aw
