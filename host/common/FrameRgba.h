#pragma once
// The picture as a page's canvas (ImageData) and an OpenGL texture take it: width x height pixels,
// row by row, each as the bytes red, green, blue and an opaque alpha.
#include <cstdint>
#include <vector>

#include "display/FrameView.h"

namespace aw {

inline void renderRgba(const FrameView& frame, std::vector<std::uint8_t>& out) {
    const auto rgb = frame.rgb();
    std::uint8_t bytes[16][4];
    for (int a = 0; a < 16; ++a) {
        bytes[a][0] = static_cast<std::uint8_t>(rgb[a] >> 16);
        bytes[a][1] = static_cast<std::uint8_t>(rgb[a] >> 8);
        bytes[a][2] = static_cast<std::uint8_t>(rgb[a]);
        bytes[a][3] = 0xFF;
    }
    const std::size_t n = frame.pixelCount();
    out.resize(n * 4);
    const std::uint8_t* src = frame.pixels;
    std::uint8_t* dst = out.data();
    for (std::size_t i = 0; i < n; ++i, dst += 4) {
        const std::uint8_t* c = bytes[src[i] & 15];
        dst[0] = c[0];
        dst[1] = c[1];
        dst[2] = c[2];
        dst[3] = c[3];
    }
}

}  // namespace aw
