#pragma once
// The picture as a page's canvas (ImageData) and an OpenGL texture take it: width x height pixels,
// row by row, each as the bytes red, green, blue and an opaque alpha.
#include <cstdint>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/PaletteLookup.h"

namespace aw {

inline PixelTable<4> rgbaPixels(const FrameView& frame) {
    const auto rgb = frame.rgb();
    std::array<PixelTable<4>::Pixel, 16> pixels{};
    for (int a = 0; a < 16; ++a) {
        pixels[a] = {static_cast<std::uint8_t>(rgb[a] >> 16), static_cast<std::uint8_t>(rgb[a] >> 8),
                     static_cast<std::uint8_t>(rgb[a]), 0xFF};
    }
    return PixelTable<4>(pixels);
}

inline void renderRgba(const FrameView& frame, std::vector<std::uint8_t>& out) {
    out.resize(frame.pixelCount() * 4);
    lookupPixels(frame.pixels, frame.pixelCount(), rgbaPixels(frame), out.data());
}

}  // namespace aw
