#include "host/record/FrameScaler.h"

#include <cstring>

#include "display/FrameRgb.h"

namespace aw {

FrameScaler::FrameScaler(int scale) : width_(640 * scale), height_(480 * scale) {}

void FrameScaler::prepareMaps(int sourceWidth, int sourceHeight) {
    if (sourceWidth == mappedWidth_ && sourceHeight == mappedHeight_) return;
    columns_.resize(width_);
    rows_.resize(height_);
    for (int x = 0; x < width_; ++x) columns_[x] = sourceIndex(x, width_, sourceWidth);
    for (int y = 0; y < height_; ++y) rows_[y] = sourceIndex(y, height_, sourceHeight);
    mappedWidth_ = sourceWidth;
    mappedHeight_ = sourceHeight;
}

// Each distinct source row is scaled once; the output rows that show it again are copies.
void FrameScaler::scaleAttributes(const RasterSurface& screen, std::uint8_t* out) {
    prepareMaps(screen.width(), screen.height());
    const std::size_t rowBytes = static_cast<std::size_t>(width_);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* dst = out + y * rowBytes;
        if (y > 0 && rows_[y] == rows_[y - 1]) {
            std::memcpy(dst, dst - rowBytes, rowBytes);
            continue;
        }
        const std::uint8_t* src = screen.pixels() + static_cast<std::size_t>(rows_[y]) * screen.width();
        for (int x = 0; x < width_; ++x) dst[x] = src[columns_[x]] & 15;
    }
}

void FrameScaler::scaleRgb24(const RasterSurface& screen, std::uint8_t* out) {
    prepareMaps(screen.width(), screen.height());
    const auto palette = paletteRgb(screen);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* dst = out + y * rowBytes;
        if (y > 0 && rows_[y] == rows_[y - 1]) {
            std::memcpy(dst, dst - rowBytes, rowBytes);
            continue;
        }
        const std::uint8_t* src = screen.pixels() + static_cast<std::size_t>(rows_[y]) * screen.width();
        for (int x = 0; x < width_; ++x) {
            const std::uint32_t c = palette[src[columns_[x]] & 15];
            dst[3 * x] = static_cast<std::uint8_t>(c >> 16);
            dst[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
            dst[3 * x + 2] = static_cast<std::uint8_t>(c);
        }
    }
}

}  // namespace aw
