/*
 * Scales screen attributes to the frame size and writes them as plain attributes, packed RGB or
 * planar 4:2:0. Each output goes through scaleRows, which prepares grid_ for the source's size and
 * draws the rows through a 16-entry table; the 4:2:0 output then reads the same grid again to
 * average its chroma. Every scaling call may rewrite grid_, so one FrameScaler must not serve two
 * threads at once, and out must have room for the whole frame.
 */
#include "host/picture/FrameScaler.h"

#include <cmath>
#include <cstring>

namespace aw {

ScreenPicture ScreenPicture::of(const FrameView& frame) {
    ScreenPicture p;
    p.width = frame.width;
    p.height = frame.height;
    p.attributes.assign(frame.pixels, frame.pixels + frame.pixelCount());
    p.rgb = frame.rgb();
    return p;
}

FrameScaler::FrameScaler(int scale) : width_(640 * scale), height_(480 * scale) {}

namespace {

// Each attribute as itself: the attribute layout.
constexpr PixelTable<1> kAttributes = [] {
    std::array<PixelTable<1>::Pixel, 16> pixels{};
    for (int a = 0; a < 16; ++a) pixels[a] = {static_cast<std::uint8_t>(a)};
    return PixelTable<1>(pixels);
}();

PixelTable<3> rgb24Pixels(const std::array<std::uint32_t, 16>& rgb) {
    std::array<PixelTable<3>::Pixel, 16> pixels{};
    for (int a = 0; a < 16; ++a) {
        pixels[a] = {static_cast<std::uint8_t>(rgb[a] >> 16), static_cast<std::uint8_t>(rgb[a] >> 8),
                     static_cast<std::uint8_t>(rgb[a])};
    }
    return PixelTable<3>(pixels);
}

}  // namespace

template <std::size_t N>
void FrameScaler::scaleRows(const std::uint8_t* attributes, int sourceWidth, int sourceHeight, const PixelTable<N>& table,
                            std::uint8_t* out) {
    grid_.prepare(sourceWidth, sourceHeight, width_, height_);
    renderScaled(grid_, attributes, table, out, static_cast<std::ptrdiff_t>(width_) * N);
}

void FrameScaler::scaleAttributes(const FrameView& frame, std::uint8_t* out) {
    scaleRows(frame.pixels, frame.width, frame.height, kAttributes, out);
}

void FrameScaler::scaleRgb24(const ScreenPicture& picture, std::uint8_t* out) {
    scaleRows(picture.attributes.data(), picture.width, picture.height, rgb24Pixels(picture.rgb), out);
}

void FrameScaler::scaleYuv420(const ScreenPicture& picture, std::uint8_t* out) {
    // The three components of each palette colour; chroma kept 4 times over for the means.
    std::array<PixelTable<1>::Pixel, 16> luma{};
    std::array<int, 16> cb{}, cr{};
    for (int a = 0; a < 16; ++a) {
        const double r = ((picture.rgb[a] >> 16) & 255) / 255.0, g = ((picture.rgb[a] >> 8) & 255) / 255.0,
                     b = (picture.rgb[a] & 255) / 255.0;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        luma[a] = {static_cast<std::uint8_t>(std::lround(16 + 219 * y))};
        // Pure blue has y = 0.0722, so (b - y) / 1.8556 is 0.5 and Cb is 240, kept as 960; greys
        // keep 512, which is 4 times the neutral 128.
        cb[a] = static_cast<int>(std::lround(4 * (128 + 224 * (b - y) / 1.8556)));
        cr[a] = static_cast<int>(std::lround(4 * (128 + 224 * (r - y) / 1.5748)));
    }
    const std::size_t w = static_cast<std::size_t>(width_);
    // Must come before the grid is read below: this call fills grid_ for the picture's size as
    // well as writing the luma plane.
    scaleRows(picture.attributes.data(), picture.width, picture.height, PixelTable<1>(luma), out);
    const int* columns = grid_.columns();
    const std::vector<int>& rows = grid_.rows();
    const std::size_t cw = w / 2;
    const int ch = height_ / 2;
    std::uint8_t* planeU = out + w * height_;
    std::uint8_t* planeV = planeU + cw * ch;
    for (int cy = 0; cy < ch; ++cy) {
        std::uint8_t* u = planeU + cy * cw;
        std::uint8_t* v = planeV + cy * cw;
        // Both source rows equal those of the chroma row above, so its samples do too. With 200
        // source rows on 960, output rows 0 to 3 all show row 0 and chroma row 1 is copied; rows 4
        // and 5 show 0 and 1, so chroma row 2 is computed.
        if (cy > 0 && rows[2 * cy] == rows[2 * cy - 2] && rows[2 * cy + 1] == rows[2 * cy - 1]) {
            std::memcpy(u, u - cw, cw);
            std::memcpy(v, v - cw, cw);
            continue;
        }
        const std::uint8_t* top = picture.attributes.data() + static_cast<std::size_t>(rows[2 * cy]) * picture.width;
        const std::uint8_t* bottom = picture.attributes.data() + static_cast<std::size_t>(rows[2 * cy + 1]) * picture.width;
        for (std::size_t cx = 0; cx < cw; ++cx) {
            const int a = top[columns[2 * cx]] & 15, b = top[columns[2 * cx + 1]] & 15;
            const int c = bottom[columns[2 * cx]] & 15, d = bottom[columns[2 * cx + 1]] & 15;
            // Dividing by 16 undoes both the factor 4 and the sum of four, and the 8 rounds to
            // nearest: one blue and three grey pixels give (960 + 3 * 512 + 8) / 16 = 156.
            u[cx] = static_cast<std::uint8_t>((cb[a] + cb[b] + cb[c] + cb[d] + 8) / 16);
            v[cx] = static_cast<std::uint8_t>((cr[a] + cr[b] + cr[c] + cr[d] + 8) / 16);
        }
    }
}

}  // namespace aw
