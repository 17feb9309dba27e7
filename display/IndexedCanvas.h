#pragma once
// A plain indexed canvas: one byte per pixel holding an attribute, rows `stride` bytes apart.
// It owns nothing; the primitives that draw on it (Primitives.h, FloodFill.h) only write pixels.
#include <cstddef>
#include <cstdint>

namespace aw {

struct IndexedCanvas {
    std::uint8_t* pixels;
    int width, height;
    std::ptrdiff_t stride;

    bool contains(long x, long y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t* at(long x, long y) const { return pixels + y * stride + x; }
};

}  // namespace aw
