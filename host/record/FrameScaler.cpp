#include "host/record/FrameScaler.h"

#include <cmath>
#include <cstring>

#include "display/FrameRgb.h"

namespace aw {

ScreenPicture ScreenPicture::of(const RasterSurface& screen) {
    ScreenPicture p;
    p.width = screen.width();
    p.height = screen.height();
    p.attributes.assign(screen.pixels(), screen.pixels() + static_cast<std::size_t>(p.width) * p.height);
    p.rgb = paletteRgb(screen);
    return p;
}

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

// Each distinct source row is scaled once, by writeRow(output row, source row); the output rows
// that show it again are copies.
template <class WriteRow>
void FrameScaler::eachRow(const std::uint8_t* source, int sourceWidth, std::uint8_t* out, std::size_t rowBytes,
                          WriteRow writeRow) const {
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* dst = out + y * rowBytes;
        if (y > 0 && rows_[y] == rows_[y - 1]) {
            std::memcpy(dst, dst - rowBytes, rowBytes);
            continue;
        }
        writeRow(dst, source + static_cast<std::size_t>(rows_[y]) * sourceWidth);
    }
}

void FrameScaler::scaleAttributes(const RasterSurface& screen, std::uint8_t* out) {
    prepareMaps(screen.width(), screen.height());
    eachRow(screen.pixels(), screen.width(), out, static_cast<std::size_t>(width_),
            [&](std::uint8_t* dst, const std::uint8_t* src) {
                for (int x = 0; x < width_; ++x) dst[x] = src[columns_[x]] & 15;
            });
}

void FrameScaler::scaleRgb24(const ScreenPicture& picture, std::uint8_t* out) {
    prepareMaps(picture.width, picture.height);
    eachRow(picture.attributes.data(), picture.width, out, static_cast<std::size_t>(width_) * 3,
            [&](std::uint8_t* dst, const std::uint8_t* src) {
                for (int x = 0; x < width_; ++x) {
                    const std::uint32_t c = picture.rgb[src[columns_[x]] & 15];
                    dst[3 * x] = static_cast<std::uint8_t>(c >> 16);
                    dst[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                    dst[3 * x + 2] = static_cast<std::uint8_t>(c);
                }
            });
}

void FrameScaler::scaleYuv420(const ScreenPicture& picture, std::uint8_t* out) {
    prepareMaps(picture.width, picture.height);
    // The three components of each palette colour; chroma kept 4 times over for the means.
    std::array<std::uint8_t, 16> luma{};
    std::array<int, 16> cb{}, cr{};
    for (int a = 0; a < 16; ++a) {
        const double r = ((picture.rgb[a] >> 16) & 255) / 255.0, g = ((picture.rgb[a] >> 8) & 255) / 255.0,
                     b = (picture.rgb[a] & 255) / 255.0;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        luma[a] = static_cast<std::uint8_t>(std::lround(16 + 219 * y));
        cb[a] = static_cast<int>(std::lround(4 * (128 + 224 * (b - y) / 1.8556)));
        cr[a] = static_cast<int>(std::lround(4 * (128 + 224 * (r - y) / 1.5748)));
    }
    const std::size_t w = static_cast<std::size_t>(width_);
    eachRow(picture.attributes.data(), picture.width, out, w, [&](std::uint8_t* dst, const std::uint8_t* src) {
        for (int x = 0; x < width_; ++x) dst[x] = luma[src[columns_[x]] & 15];
    });
    const std::size_t cw = w / 2;
    const int ch = height_ / 2;
    std::uint8_t* planeU = out + w * height_;
    std::uint8_t* planeV = planeU + cw * ch;
    for (int cy = 0; cy < ch; ++cy) {
        std::uint8_t* u = planeU + cy * cw;
        std::uint8_t* v = planeV + cy * cw;
        if (cy > 0 && rows_[2 * cy] == rows_[2 * cy - 2] && rows_[2 * cy + 1] == rows_[2 * cy - 1]) {
            std::memcpy(u, u - cw, cw);
            std::memcpy(v, v - cw, cw);
            continue;
        }
        const std::uint8_t* top = picture.attributes.data() + static_cast<std::size_t>(rows_[2 * cy]) * picture.width;
        const std::uint8_t* bottom = picture.attributes.data() + static_cast<std::size_t>(rows_[2 * cy + 1]) * picture.width;
        for (std::size_t cx = 0; cx < cw; ++cx) {
            const int a = top[columns_[2 * cx]] & 15, b = top[columns_[2 * cx + 1]] & 15;
            const int c = bottom[columns_[2 * cx]] & 15, d = bottom[columns_[2 * cx + 1]] & 15;
            u[cx] = static_cast<std::uint8_t>((cb[a] + cb[b] + cb[c] + cb[d] + 8) / 16);
            v[cx] = static_cast<std::uint8_t>((cr[a] + cr[b] + cr[c] + cr[d] + 8) / 16);
        }
    }
}

}  // namespace aw
