/*
 * Turns a screen of 4-bit attributes into a frame of 640 x 480 times the scale, as attributes,
 * packed RGB or planar 4:2:0. All three go through scaleRows(), which prepares the grid for the
 * source's size and hands each row writer a source row and the column map. Colours are looked up
 * per output pixel, after scaling. The 4:2:0 path then reads the same maps again for its chroma
 * planes, so it depends on the grid its luma pass has just prepared.
 */
#include "host/record/FrameScaler.h"

#include <cmath>
#include <cstring>


namespace aw {

ScreenPicture ScreenPicture::of(const FrameView& frame) {
    ScreenPicture p;
    p.width = frame.width;
    p.height = frame.height;
    // Copies the pixels, so the picture stays valid on another thread after the frame has changed.
    p.attributes.assign(frame.pixels, frame.pixels + frame.pixelCount());
    p.rgb = frame.rgb();
    return p;
}

FrameScaler::FrameScaler(int scale) : width_(640 * scale), height_(480 * scale) {}

// `bytesPerPixel` sizes the output row only; a source row is one byte per pixel. `out` must hold
// height_ rows of width_ times that many bytes, with no padding between them.
template <class WritePixels>
void FrameScaler::scaleRows(const std::uint8_t* attributes, int sourceWidth, int sourceHeight, std::uint8_t* out,
                            std::size_t bytesPerPixel, WritePixels writePixels) {
    grid_.prepare(sourceWidth, sourceHeight, width_, height_);
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * bytesPerPixel;
    grid_.eachRow(out, static_cast<std::ptrdiff_t>(rowBytes), rowBytes, [&](std::uint8_t* dst, int sourceRow) {
        writePixels(dst, attributes + static_cast<std::size_t>(sourceRow) * sourceWidth, grid_.columns());
    });
}

void FrameScaler::scaleAttributes(const FrameView& frame, std::uint8_t* out) {
    scaleRows(frame.pixels, frame.width, frame.height, out, 1,
              [&](std::uint8_t* dst, const std::uint8_t* src, const int* columns) {
                  // The mask keeps the value within the 16 palette entries.
                  for (int x = 0; x < width_; ++x) dst[x] = src[columns[x]] & 15;
              });
}

void FrameScaler::scaleRgb24(const ScreenPicture& picture, std::uint8_t* out) {
    scaleRows(picture.attributes.data(), picture.width, picture.height, out, 3,
              [&](std::uint8_t* dst, const std::uint8_t* src, const int* columns) {
                  for (int x = 0; x < width_; ++x) {
                      const std::uint32_t c = picture.rgb[src[columns[x]] & 15];
                      dst[3 * x] = static_cast<std::uint8_t>(c >> 16);
                      dst[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
                      dst[3 * x + 2] = static_cast<std::uint8_t>(c);
                  }
              });
}

// Converts the 16 palette colours once per picture instead of each pixel; `out` must hold
// yuv420Bytes().
void FrameScaler::scaleYuv420(const ScreenPicture& picture, std::uint8_t* out) {
    // The three components of each palette colour; chroma kept 4 times over for the means.
    std::array<std::uint8_t, 16> luma{};
    std::array<int, 16> cb{}, cr{};
    for (int a = 0; a < 16; ++a) {
        const double r = ((picture.rgb[a] >> 16) & 255) / 255.0, g = ((picture.rgb[a] >> 8) & 255) / 255.0,
                     b = (picture.rgb[a] & 255) / 255.0;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        // Black gives 16 and white 16 + 219 = 235, the ends of the limited range.
        luma[a] = static_cast<std::uint8_t>(std::lround(16 + 219 * y));
        // The divisors bring the colour differences to -0.5..0.5. Pure blue has y = 0.0722, so (1
        // - 0.0722) / 1.8556 = 0.5 and cb = 4 * (128 + 112) = 960; a grey has no difference and
        // gives 4 * 128 = 512.
        cb[a] = static_cast<int>(std::lround(4 * (128 + 224 * (b - y) / 1.8556)));
        cr[a] = static_cast<int>(std::lround(4 * (128 + 224 * (r - y) / 1.5748)));
    }
    const std::size_t w = static_cast<std::size_t>(width_);
    scaleRows(picture.attributes.data(), picture.width, picture.height, out, 1,
              [&](std::uint8_t* dst, const std::uint8_t* src, const int* columns) {
                  for (int x = 0; x < width_; ++x) dst[x] = luma[src[columns[x]] & 15];
              });
    // Valid only after the luma pass above, which prepares the grid for this picture's size.
    const int* columns = grid_.columns();
    const std::vector<int>& rows = grid_.rows();
    // Both sizes are multiples of 160, so halving loses nothing: at scale 1 the planes take 307200
    // + 2 * 76800 = 460800 bytes.
    const std::size_t cw = w / 2;
    const int ch = height_ / 2;
    std::uint8_t* planeU = out + w * height_;
    std::uint8_t* planeV = planeU + cw * ch;
    for (int cy = 0; cy < ch; ++cy) {
        std::uint8_t* u = planeU + cy * cw;
        std::uint8_t* v = planeV + cy * cw;
        // Enlarging repeats source rows, so a chroma row drawn from the same two as the one before
        // is copied. Both must match: rows 3 and 4 after 3 and 3 give other means.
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
            // Four samples, each 4 times over, make 16 times the mean, and the 8 rounds it. Two
            // blue and two black pixels: (960 + 960 + 512 + 512 + 8) / 16 = 184, midway between
            // 240 and 128.
            u[cx] = static_cast<std::uint8_t>((cb[a] + cb[b] + cb[c] + cb[d] + 8) / 16);
            v[cx] = static_cast<std::uint8_t>((cr[a] + cr[b] + cr[c] + cr[d] + 8) / 16);
        }
    }
}

}  // namespace aw
