#pragma once
// The picture as a viewer sees it: every attribute through its palette register to 0xRRGGBB.
#include <cstdint>
#include <cstring>

#include "display/FrameView.h"
#include "host/picture/PaletteLookup.h"

namespace aw {

// The 16 colours as 32-bit words 0xRRGGBB, byte by byte as they lie in memory.
inline PixelTable<4> rgbPixels(const std::array<std::uint32_t, 16>& rgb) {
    std::array<PixelTable<4>::Pixel, 16> pixels{};
    for (int a = 0; a < 16; ++a) std::memcpy(pixels[a].data(), &rgb[a], 4);
    return PixelTable<4>(pixels);
}
inline PixelTable<4> rgbPixels(const FrameView& frame) { return rgbPixels(frame.rgb()); }

// Writes frame.width x frame.height pixels, row by row, to out.
inline void renderRgb(const FrameView& frame, std::uint32_t* out) {
    lookupPixels(frame.pixels, frame.pixelCount(), rgbPixels(frame), reinterpret_cast<std::uint8_t*>(out));
}

inline std::array<std::uint32_t, 16> paletteRgb(const RasterSurface& screen) { return frameOf(screen).rgb(); }
inline void renderRgb(const RasterSurface& screen, std::uint32_t* out) { renderRgb(frameOf(screen), out); }

}  // namespace aw
