// The area a flash must cover: the search for a rectangle anywhere on the picture against one that
// sums every placement from a summed-area table of the pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/flash/FlashArea.h"

namespace aw {
namespace {

// Whether some rectangle of the area's size holds `threshold` pixels marked with bit 1, by trying them all.
bool anyPlacementReaches(const std::vector<std::uint8_t>& marks, int width, int height, const FlashArea& area) {
    std::vector<long> sums(static_cast<std::size_t>(width + 1) * (height + 1), 0);
    const auto at = [&](int x, int y) -> long& { return sums[static_cast<std::size_t>(y) * (width + 1) + x]; };
    for (int y = 1; y <= height; ++y) {
        for (int x = 1; x <= width; ++x) {
            at(x, y) = (marks[static_cast<std::size_t>(y - 1) * width + x - 1] & 1) + at(x - 1, y) +
                       at(x, y - 1) - at(x - 1, y - 1);
        }
    }
    const int w = area.rectWidth(), h = area.rectHeight();
    for (int y = 0; y + h <= height; ++y) {
        for (int x = 0; x + w <= width; ++x) {
            if (at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y) >= area.threshold()) return true;
        }
    }
    return false;
}

TEST(FlashArea, FindsARectangleWhereverOneIsAndNoneWhereNoneIs) {
    struct Size {
        int width, height;
    };
    std::mt19937 random(7);
    for (const Size size : {Size{640, 350}, Size{320, 200}, Size{643, 97}}) {
        FlashArea area(size.width, size.height);
        EXPECT_EQ(area.rectWidth(), (size.width * 341 + 512) / 1024);
        bool someReach = false, someDoNot = false;  // the layouts fall on both sides
        for (int layout = 0; layout < 24; ++layout) {
            // A few dense blobs and some scattered marks, their total near the threshold.
            std::vector<std::uint8_t> marks(static_cast<std::size_t>(size.width) * size.height, 0);
            const int blobs = 1 + layout % 4;
            for (int b = 0; b < blobs; ++b) {
                const int bw = 4 + static_cast<int>(random() % (area.rectWidth())),
                          bh = 4 + static_cast<int>(random() % (area.rectHeight()));
                const int bx = static_cast<int>(random() % (size.width - bw + 1)),
                          by = static_cast<int>(random() % (size.height - bh + 1));
                const unsigned density = 40 + random() % 61;  // percent
                for (int y = by; y < by + bh; ++y) {
                    for (int x = bx; x < bx + bw; ++x) {
                        if (random() % 100 < density) marks[static_cast<std::size_t>(y) * size.width + x] = 1;
                    }
                }
            }
            for (int k = 0; k < area.threshold() / 4; ++k) marks[random() % marks.size()] = 1;
            // Other bits of the mark are someone else's: they must not count.
            for (int k = 0; k < area.threshold(); ++k) marks[random() % marks.size()] |= 2;
            const bool reaches = anyPlacementReaches(marks, size.width, size.height, area);
            EXPECT_EQ(area.reached(marks.data(), 1), reaches)
                << size.width << " x " << size.height << ", layout " << layout;
            (reaches ? someReach : someDoNot) = true;
        }
        EXPECT_TRUE(someReach && someDoNot) << size.width << " x " << size.height;
    }
}

}  // namespace
}  // namespace aw
