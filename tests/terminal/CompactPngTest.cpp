// The terminal's PNG files, decoded by libpng: every pixel in its colour, at the fewest bits a
// pixel the colours shown need, whatever the width (rows that end inside a byte) and with rows
// that repeat the one above.
#include <gtest/gtest.h>

#include "host/terminal/CompactPng.h"
#include "tests/terminal/PixelScreen.h"

namespace aw {
namespace {

TEST(CompactPng, DecodesToThePictureAtTheFewestBitsItsColoursNeed) {
    std::array<std::uint32_t, 16> rgb{};
    for (int a = 0; a < 16; ++a) rgb[a] = static_cast<std::uint32_t>(a * 0x0F1D3B + 0x102030) & 0xFFFFFF;
    const std::pair<int, int> colourDepths[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {16, 4}};
    for (const auto& [colours, depth] : colourDepths) {
        for (int width : {1, 7, 9, 33}) {
            const int height = 20;
            // Attributes spread over 0-15, every colour in every picture; rows 18 and 19 repeat row 17.
            std::vector<std::uint8_t> attributes;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int k = (std::min(y, 17) + x) % colours;
                    attributes.push_back(static_cast<std::uint8_t>((k * 7 + 3) % 16));
                }
            std::string png;
            encodeCompactPng(attributes.data(), width, height, rgb, png);
            SCOPED_TRACE(std::to_string(colours) + " colours, " + std::to_string(width) + " wide");
            ASSERT_GT(png.size(), 33u);
            EXPECT_EQ(png[24], depth) << "bits a pixel";
            const test::Bitmap got = test::decodePngBitmap(png);
            ASSERT_EQ(got.width, width);
            ASSERT_EQ(got.height, height);
            int wrong = 0;
            for (std::size_t i = 0; i < attributes.size(); ++i) wrong += got.pixels[i] != static_cast<int>(rgb[attributes[i]]);
            EXPECT_EQ(wrong, 0);
        }
    }
}

}  // namespace
}  // namespace aw
