#pragma once
// The picture as every viewer reads it (a window, a page's canvas, a terminal, a recorder, a
// snapshot): the attributes, the size, the colours the attributes show, and a generation that
// changes whenever any of them does. A view borrows the screen's memory; hosts take one between
// service calls, so it never holds half of a call's effect.
#include <array>
#include <cstdint>

#include "display/RasterSurface.h"

namespace aw {

struct FrameView {
    const std::uint8_t* pixels = nullptr;  // width x height attributes, row by row
    int width = 0, height = 0;
    ScreenMode mode = ScreenMode::text80x25;
    std::array<std::uint8_t, 16> palette{};  // the EGA colour number each attribute shows
    std::uint64_t generation = 0;

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::size_t pixelCount() const { return static_cast<std::size_t>(width) * height; }

    // The 16 colours the attributes show, as 0xRRGGBB.
    std::array<std::uint32_t, 16> rgb() const {
        std::array<std::uint32_t, 16> out{};
        for (int a = 0; a < 16; ++a) out[a] = egaToRgb(palette[a]);
        return out;
    }
};

inline FrameView frameOf(const RasterSurface& screen) {
    return {screen.pixels(), screen.width(), screen.height(), screen.mode(), screen.paletteColours(),
            screen.changeCount()};
}

// Whether a viewer has shown the newest picture: the one place a host keeps track of changes.
class FrameWatch {
public:
    bool isNew(const FrameView& frame) const { return !seen_ || frame.generation != generation_; }
    void saw(const FrameView& frame) {
        seen_ = true;
        generation_ = frame.generation;
    }
    // The next picture counts as new whatever its generation (the viewer lost what it showed).
    void forget() { seen_ = false; }

private:
    bool seen_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace aw
