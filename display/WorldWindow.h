#pragma once
// From a point as the show passes it to a screen pixel: rounded ties to even when no world window
// is on, else through the window, whose world rectangle (y upward) spans the whole screen. Either
// way a pixel coordinate must stay in the 16-bit range of the machine's integers.
//
// The window's mapping is defined in extended precision, with two divisions. Done in double with a
// precomputed scale, the value is within 1e-10 of the exact one for any pixel in range, so it
// rounds to the same integer unless it lies within 1e-9 of a half: only then (and for values near
// the 16-bit limits, or NaN) is the exact expression evaluated. So each mapping has a quick form,
// which may decline, and an exact one, which may fail.
#include "display/Numeric.h"
#include "display/Point.h"

namespace aw {

// A pixel coordinate from its exact value, or the overflow failure beyond 16 bits.
[[gnu::always_inline]] inline long checkedPixel(Ext v) { return toInt(roundToInt32(v)); }

// Without a window: true with the pixel when it needs no failure; false leaves it to
// exactRoundedPixel.
[[gnu::always_inline]] inline bool quickRoundedPixel(Point p, PixelPos& q) {
    q = {__builtin_lrintf(p.x), __builtin_lrintf(p.y)};
    return q.x >= -32768 && q.x <= 32767 && q.y >= -32768 && q.y <= 32767;
}

inline PixelPos exactRoundedPixel(Point p) { return {roundRealToInt(p.x), roundRealToInt(p.y)}; }

inline long roundedPixelRadius(Real r) { return checkedPixel(r); }

class WorldWindow {
public:
    // The corners sorted, xmin < xmax and ymin < ymax, over a screen of the given size.
    WorldWindow(Real xmin, Real ymin, Real xmax, Real ymax, int screenWidth, int screenHeight)
        : xmin_(xmin), ymax_(ymax), width_(static_cast<Ext>(xmax) - xmin), height_(static_cast<Ext>(ymax) - ymin),
          xSteps_(screenWidth - 1), ySteps_(screenHeight - 1),
          xScale_(xSteps_ / static_cast<double>(width_)), yScale_(ySteps_ / static_cast<double>(height_)) {}

    // True with the pixel when there is no tie to settle and it lies well inside the 16-bit
    // range; false leaves it to exactPixel.
    [[gnu::always_inline]] bool quickPixel(Point p, PixelPos& q) const {
        const double fx = (static_cast<double>(p.x) - xmin_) * xScale_;
        const double fy = (static_cast<double>(ymax_) - p.y) * yScale_;
        q = {__builtin_lrint(fx), __builtin_lrint(fy)};
        return !nearTieOrLarge(fx, q.x) && !nearTieOrLarge(fy, q.y);
    }

    PixelPos exactPixel(Point p) const {
        const Ext px = (static_cast<Ext>(p.x) - xmin_) * xSteps_ / width_;
        const Ext py = (static_cast<Ext>(ymax_) - p.y) * ySteps_ / height_;
        return {checkedPixel(px), checkedPixel(py)};
    }

    // A radius in world units across, in pixels.
    long pixelRadius(Real r) const { return checkedPixel(static_cast<Ext>(r) * xSteps_ / width_); }

private:
    [[gnu::always_inline]] static bool nearTieOrLarge(double v, long r) {
        return !(std::fabs(v) < 32000.0) || std::fabs(v - static_cast<double>(r)) > 0.5 - 1e-9;
    }

    Real xmin_, ymax_;
    Ext width_, height_;    // xmax - xmin and ymax - ymin, formed once
    int xSteps_, ySteps_;   // pixel steps across and down the screen
    double xScale_, yScale_;  // pixel steps per world unit, for the quick mapping
};

}  // namespace aw
