#pragma once
// The drawing primitives on an indexed canvas, in pixel coordinates. Each clips to the canvas and
// returns the number of pixels it wrote, which is what a caller charges for.
#include <cstdint>

#include "display/IndexedCanvas.h"

namespace aw {

// One pixel, if it is on the canvas.
[[gnu::always_inline]] inline std::int64_t plotPixel(IndexedCanvas c, long x, long y, std::uint8_t attr) {
    if (!c.contains(x, y)) return 0;
    *c.at(x, y) = attr;
    return 1;
}

// Row y from x0 to x1 inclusive, the ends in either order.
std::int64_t plotSpan(IndexedCanvas c, long x0, long x1, long y, std::uint8_t attr);

// Column x from y0 to y1 inclusive, the ends in either order.
std::int64_t plotColumn(IndexedCanvas c, long x, long y0, long y1, std::uint8_t attr);

// A line including both ends: along the major axis step i = 0..n the minor coordinate is
// minor0 + s * floor((2 i m + n) / (2 n)), the nearest pixel with ties away from the start.
std::int64_t plotLine(IndexedCanvas c, long x0, long y0, long x1, long y1, std::uint8_t attr);

// The midpoint outline of the ellipse with integer semi-axes a (across) and b (down) centred on
// (cx, cy): closed and 8-connected. A semi-axis of 0 makes it a span or a column.
std::int64_t plotEllipse(IndexedCanvas c, long cx, long cy, long a, long b, std::uint8_t attr);

}  // namespace aw
