#pragma once
// Scanline flood fill on an indexed canvas.
#include <cstdint>
#include <vector>

#include "display/IndexedCanvas.h"

namespace aw {

// A filled run xl..xr of row y whose neighbour row y + dy is still to be explored.
struct FillSpan {
    std::int16_t y, xl, xr, dy;
};

// The runs waiting to be explored; the caller keeps one between fills so a fill does not allocate.
using FillSpanStack = std::vector<FillSpan>;

// Paints with `fill` the region joined to (x, y) through horizontal and vertical neighbours that
// are not of the `border` attribute, whatever they hold now, and returns the number of pixels
// painted. (x, y) must be on the canvas and not of the border attribute; the canvas must fit in
// 16-bit coordinates and no pixel may have bit 7 set, which the fill uses as its mark.
std::int64_t fillRegion(IndexedCanvas c, int x, int y, std::uint8_t fill, std::uint8_t border, FillSpanStack& spans);

}  // namespace aw
