#pragma once
// The picture as a viewer sees it: every attribute through its palette register to 0xRRGGBB.
#include <cstdint>

#include "display/FrameView.h"

namespace aw {

// Writes frame.width x frame.height pixels, row by row, to out.
inline void renderRgb(const FrameView& frame, std::uint32_t* out) {
    const auto rgb = frame.rgb();
    const std::uint8_t* src = frame.pixels;
    const std::size_t n = frame.pixelCount();
    for (std::size_t i = 0; i < n; ++i) out[i] = rgb[src[i] & 15];
}

inline std::array<std::uint32_t, 16> paletteRgb(const RasterSurface& screen) { return frameOf(screen).rgb(); }
inline void renderRgb(const RasterSurface& screen, std::uint32_t* out) { renderRgb(frameOf(screen), out); }

}  // namespace aw
