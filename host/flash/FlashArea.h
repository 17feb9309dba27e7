#pragma once
// The area a flash must cover to count: a 10-degree field of view, taken as 341 x 256 pixels of
// a 1024 x 768 screen seen from 22-26 inches (a 15-17 inch screen), so a third of the picture's
// width and a third of its height. Pixels that turn together count when they cover a quarter of
// such a rectangle placed anywhere on the picture.
#include <cstdint>
#include <vector>

namespace aw {

class FlashArea {
public:
    FlashArea() = default;
    FlashArea(int width, int height);

    int rectWidth() const { return rectWidth_; }
    int rectHeight() const { return rectHeight_; }
    // The fewest pixels that count.
    int threshold() const { return threshold_; }

    // The blocks a quick bound counts marks in, kBlock x kBlock pixels.
    static constexpr int kBlock = 8;

    // Whether the pixels of `marks` (width x height, row by row) with `bit` set reach the
    // threshold in some rectangle.
    bool reached(const std::uint8_t* marks, std::uint8_t bit);

private:
    // How the marks in blocks of kBlock x kBlock pixels settle it: 1 some block-aligned rectangle
    // inside a rectangle reaches the threshold, 0 none covering a rectangle does, -1 the pixels
    // must tell.
    int byBlocks(const std::uint8_t* marks, std::uint8_t bit);
    bool byPixels(const std::uint8_t* marks, std::uint8_t bit);

    int width_ = 0, height_ = 0;
    int rectWidth_ = 0, rectHeight_ = 0;
    int threshold_ = 0;
    std::vector<int> columns_;  // each column's marked pixels in the rectangle's rows
    int blocksWide_ = 0, blocksHigh_ = 0;
    std::vector<int> blocks_;  // marked pixels per block, then their sums from the top left corner
};

}  // namespace aw
