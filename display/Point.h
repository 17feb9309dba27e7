#pragma once
// The two kinds of position: a point as the show passes it (integers or single-precision reals,
// world coordinates while a world window is on) and a pixel of the screen.
#include "display/Numeric.h"

namespace aw {

struct Point {
    Real x = 0, y = 0;
    constexpr Point() = default;
    template <class X, class Y>
    constexpr Point(X px, Y py) : x(static_cast<Real>(px)), y(static_cast<Real>(py)) {}
};

struct PixelPos {
    long x, y;
};

}  // namespace aw
