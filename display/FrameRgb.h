#pragma once
// The picture as a viewer sees it: every attribute through its palette register to 0xRRGGBB.
#include <array>
#include <cstdint>

#include "display/RasterSurface.h"

namespace aw {

// The 16 colours the attributes show now.
inline std::array<std::uint32_t, 16> paletteRgb(const RasterSurface& screen) {
    std::array<std::uint32_t, 16> rgb{};
    for (int a = 0; a < 16; ++a) rgb[a] = egaToRgb(screen.paletteColours()[a]);
    return rgb;
}

// Writes width() x height() pixels, row by row, to out.
inline void renderRgb(const RasterSurface& screen, std::uint32_t* out) {
    const auto rgb = paletteRgb(screen);
    const std::uint8_t* src = screen.pixels();
    const std::size_t n = static_cast<std::size_t>(screen.width()) * screen.height();
    for (std::size_t i = 0; i < n; ++i) out[i] = rgb[src[i] & 15];
}

}  // namespace aw
