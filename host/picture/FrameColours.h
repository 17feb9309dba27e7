#pragma once
// The picture as a viewer sees it: every attribute through its palette register, either as
// 32-bit words 0xRRGGBB (the window's textures, pictures in memory) or as the bytes red, green,
// blue and an opaque alpha (a page's canvas, an OpenGL texture).
#include <cstdint>
#include <cstring>
#include <vector>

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

// The 16 colours as the bytes R, G, B, 0xFF.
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
