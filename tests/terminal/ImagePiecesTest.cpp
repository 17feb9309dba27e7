// The pieces of a terminal image to draw again: every image pixel whose colour changed is in one,
// each starts at a whole cell, is whole cells wide and whole bands (or cells) tall or reaches the
// image's edge, and lies within the image; the first picture, and the one after forget(), is one
// piece of it all, with no picture before it.
#include <gtest/gtest.h>

#include "host/terminal/ImagePieces.h"

namespace aw {
namespace {

struct Screen {
    int width = 640, height = 350;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 350, 1);
    std::array<std::uint8_t, 16> palette = standardColours();
    std::uint64_t generation = 1;
    FrameView frame() const { return {pixels.data(), width, height, ScreenMode::ega640x350x16, palette, generation}; }
    void fill(int x, int y, int w, int h, std::uint8_t a) {
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) pixels[r * width + c] = a;
        ++generation;
    }
};

TEST(ImagePieces, CoverEveryChangedPixelInWholeCellsAndBands) {
    struct Units {
        int width, height, columnUnit, rowUnit, bandRows;
    };
    // sixel in cells of 8 x 16 and 6 x 13, iTerm2 in cells of 10 x 20, kitty in pixels.
    const Units cases[] = {{1066, 800, 8, 16, 6}, {600, 450, 6, 13, 6}, {1333, 1000, 10, 20, 20}, {1066, 800, 1, 1, 1}};
    for (const Units& u : cases) {
        SCOPED_TRACE(std::to_string(u.width) + " x " + std::to_string(u.height) + " in units of " +
                     std::to_string(u.columnUnit) + " x " + std::to_string(u.rowUnit) + ", bands of " +
                     std::to_string(u.bandRows));
        Screen screen;
        ImagePieces pieces;
        const std::vector<PixelBox>& first = pieces.take(screen.frame(), u.width, u.height, u.columnUnit, u.rowUnit, u.bandRows);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first[0], (PixelBox{{0, u.width}, {0, u.height}}));
        EXPECT_EQ(pieces.before(), nullptr);
        const std::vector<std::array<int, 5>> changes = {
            {3, 4, 1, 1, 2}, {600, 10, 40, 2, 3}, {0, 340, 640, 10, 4}, {639, 349, 1, 1, 5}, {300, 100, 5, 200, 6}};
        for (const auto& [x, y, w, h, a] : changes) {
            const Screen was = screen;
            screen.fill(x, y, w, h, static_cast<std::uint8_t>(a));
            const std::vector<PixelBox>& got = pieces.take(screen.frame(), u.width, u.height, u.columnUnit, u.rowUnit, u.bandRows);
            ASSERT_NE(pieces.before(), nullptr);
            EXPECT_EQ(pieces.before()->attributes, was.pixels) << "the picture shown before";
            for (const PixelBox& p : got) {
                EXPECT_EQ(p.columns.first % u.columnUnit, 0);
                EXPECT_EQ(p.rows.first % u.rowUnit, 0);
                EXPECT_TRUE(p.columns.end == u.width || p.columns.size() % u.columnUnit == 0);
                EXPECT_TRUE(p.rows.end == u.height || p.rows.size() % u.bandRows == 0);
                EXPECT_LE(p.columns.end, u.width);
                EXPECT_LE(p.rows.end, u.height);
            }
            // Every image pixel that shows a changed screen pixel is in a piece.
            int missed = 0;
            for (int oy = 0; oy < u.height; ++oy) {
                const int sy = sourceIndex(oy, u.height, screen.height);
                for (int ox = 0; ox < u.width; ++ox) {
                    const int sx = sourceIndex(ox, u.width, screen.width);
                    if (was.pixels[sy * screen.width + sx] == screen.pixels[sy * screen.width + sx]) continue;
                    bool in = false;
                    for (const PixelBox& p : got)
                        in = in || (ox >= p.columns.first && ox < p.columns.end && oy >= p.rows.first && oy < p.rows.end);
                    missed += !in;
                }
            }
            EXPECT_EQ(missed, 0) << "a box at " << x << "," << y;
        }
        pieces.forget();
        screen.fill(1, 1, 1, 1, 9);
        const std::vector<PixelBox>& again = pieces.take(screen.frame(), u.width, u.height, u.columnUnit, u.rowUnit, u.bandRows);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0], (PixelBox{{0, u.width}, {0, u.height}}));
        EXPECT_EQ(pieces.before(), nullptr);
    }
}

}  // namespace
}  // namespace aw
