#include "host/flash/FlashArea.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace aw {

// A block is as wide as the eight marks byBlocks sums at a time.
static_assert(FlashArea::kBlock == 8);

FlashArea::FlashArea(int width, int height)
    : width_(width),
      height_(height),
      rectWidth_(std::clamp(static_cast<int>(std::lround(width * 341.0 / 1024.0)), 1, std::max(width, 1))),
      rectHeight_(std::clamp(static_cast<int>(std::lround(height * 256.0 / 768.0)), 1, std::max(height, 1))),
      threshold_(static_cast<int>(std::ceil(0.25 * rectWidth_ * rectHeight_))),
      columns_(static_cast<std::size_t>(std::max(width, 0)), 0),
      blocksWide_((std::max(width, 0) + kBlock - 1) / kBlock),
      blocksHigh_((std::max(height, 0) + kBlock - 1) / kBlock),
      blocks_(static_cast<std::size_t>(blocksWide_ + 1) * (blocksHigh_ + 1), 0) {}

bool FlashArea::reached(const std::uint8_t* marks, std::uint8_t bit) {
    if (width_ <= 0 || height_ <= 0) return false;
    const int settled = byBlocks(marks, bit);
    return settled >= 0 ? settled == 1 : byPixels(marks, bit);
}

int FlashArea::byBlocks(const std::uint8_t* marks, std::uint8_t bit) {
    // The marked pixels of each block, then the summed-area table over the blocks, with a zero
    // row and column first. Eight marks at a time: each byte's bit moved to its lowest place, the
    // bytes summed by one multiplication.
    const int stride = blocksWide_ + 1;
    const int shift = std::countr_zero(static_cast<unsigned>(bit));
    std::fill(blocks_.begin(), blocks_.end(), 0);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* row = marks + static_cast<std::size_t>(y) * width_;
        int* counts = blocks_.data() + static_cast<std::size_t>(y / kBlock + 1) * stride + 1;
        int x = 0;
        for (; x + 8 <= width_; x += 8) {
            std::uint64_t v;
            std::memcpy(&v, row + x, 8);
            constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
            counts[x / kBlock] += static_cast<int>((((v >> shift) & kEachByte) * kEachByte) >> 56);
        }
        for (; x < width_; ++x) counts[x / kBlock] += (row[x] >> shift) & 1;
    }
    for (int y = 1; y <= blocksHigh_; ++y) {
        for (int x = 1; x <= blocksWide_; ++x) {
            blocks_[y * stride + x] += blocks_[(y - 1) * stride + x] + blocks_[y * stride + x - 1] -
                                       blocks_[(y - 1) * stride + x - 1];
        }
    }
    const auto sum = [&](int bx, int by, int w, int h) {
        const int x1 = std::min(bx + w, blocksWide_), y1 = std::min(by + h, blocksHigh_);
        return blocks_[y1 * stride + x1] - blocks_[by * stride + x1] - blocks_[y1 * stride + bx] +
               blocks_[by * stride + bx];
    };
    // Every rectangle holds a block-aligned one of `inner` blocks and lies within one of `outer`.
    const int innerW = std::max(0, (rectWidth_ - (kBlock - 1)) / kBlock);
    const int innerH = std::max(0, (rectHeight_ - (kBlock - 1)) / kBlock);
    const int outerW = (rectWidth_ + kBlock - 2) / kBlock + 1, outerH = (rectHeight_ + kBlock - 2) / kBlock + 1;
    bool mayReach = false;
    for (int by = 0; by < blocksHigh_; ++by) {
        for (int bx = 0; bx < blocksWide_; ++bx) {
            // An inner rectangle that fits the picture's pixels is inside a rectangle that does.
            if (innerW > 0 && innerH > 0 && bx + innerW <= blocksWide_ && by + innerH <= blocksHigh_ &&
                (bx + innerW) * kBlock <= width_ && (by + innerH) * kBlock <= height_ &&
                sum(bx, by, innerW, innerH) >= threshold_) {
                return 1;
            }
            mayReach = mayReach || sum(bx, by, outerW, outerH) >= threshold_;
        }
    }
    return mayReach ? -1 : 0;
}

bool FlashArea::byPixels(const std::uint8_t* marks, std::uint8_t bit) {
    // Column sums over the rectangle's rows, slid down a row at a time; along each band of rows a
    // window of rectWidth columns slides across.
    std::fill(columns_.begin(), columns_.end(), 0);
    const auto addRow = [&](int y, int sign) {
        const std::uint8_t* row = marks + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) columns_[x] += sign * ((row[x] & bit) != 0);
    };
    for (int y = 0; y < rectHeight_; ++y) addRow(y, 1);
    for (int top = 0;; ++top) {
        // A band holding fewer marks than the threshold holds no rectangle that reaches it.
        int band = 0;
        for (int x = 0; x < width_; ++x) band += columns_[x];
        int sum = 0;
        if (band < threshold_) {
            if (top + rectHeight_ >= height_) return false;
            addRow(top, -1);
            addRow(top + rectHeight_, 1);
            continue;
        }
        for (int x = 0; x < rectWidth_; ++x) sum += columns_[x];
        if (sum >= threshold_) return true;
        for (int x = rectWidth_; x < width_; ++x) {
            sum += columns_[x] - columns_[x - rectWidth_];
            if (sum >= threshold_) return true;
        }
        if (top + rectHeight_ >= height_) return false;
        addRow(top, -1);
        addRow(top + rectHeight_, 1);
    }
}

}  // namespace aw
