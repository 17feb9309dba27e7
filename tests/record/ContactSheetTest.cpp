// The gallery's contact sheet: thumbnails keep the average light of the picture and land in
// their own cells, in order.
#include <gtest/gtest.h>

#include "tools/gallery/ContactSheet.h"

namespace aw::gallery {
namespace {

Picture uniform(int w, int h, std::uint32_t rgb) { return {w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, rgb)}; }

TEST(ContactSheet, ThumbnailsAverageInLinearLight) {
    // Alternate white and black columns: half the light, which is sRGB 188, not 128.
    Picture stripes = uniform(640, 350, 0);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; x += 2) stripes.rgb[y * 640 + x] = 0xFFFFFF;
    const Picture t = resample(stripes, 320, 240);
    ASSERT_EQ(t.width, 320);
    ASSERT_EQ(t.height, 240);
    for (std::uint32_t p : {t.rgb[0], t.rgb[t.rgb.size() / 2], t.rgb.back()}) EXPECT_EQ(p, 0xBCBCBCu);
    // A picture that is one colour stays that colour whatever the ratio (320 x 200 to 320 x 240).
    for (std::uint32_t p : resample(uniform(320, 200, 0x55FF55), 320, 240).rgb) ASSERT_EQ(p, 0x55FF55u);
}

TEST(ContactSheet, EachPictureLandsInItsCellInOrder) {
    const SheetLayout layout{3, 40, 30, 10};
    const std::vector<std::uint32_t> colours = {0xAA0000, 0x00AA00, 0x0000AA, 0xAA5500, 0xFFFF55};
    std::vector<Picture> pictures;
    for (std::uint32_t c : colours) pictures.push_back(uniform(640, 350, c));
    const Picture sheet = composeSheet("x", pictures, {"a", "b", "c", "d", "e"}, layout);
    const int labelHeight = 14 + 6, headingHeight = 14 + 10;
    EXPECT_EQ(sheet.width, 10 + 3 * (40 + 10));
    EXPECT_EQ(sheet.height, 10 + headingHeight + 2 * (30 + labelHeight + 10));
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const int left = 10 + static_cast<int>(i % 3) * 50, top = 10 + headingHeight + static_cast<int>(i / 3) * (30 + labelHeight + 10);
        for (auto [x, y] : {std::pair{left, top}, std::pair{left + 39, top + 29}, std::pair{left + 20, top + 15}}) {
            EXPECT_EQ(sheet.rgb[y * sheet.width + x], colours[i]) << "picture " << i << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace aw::gallery
