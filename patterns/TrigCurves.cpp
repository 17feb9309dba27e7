// Trig Scatter and Sine Harmonics: curves computed point by point with sine and cosine. Both
// throw away a key that stops them, so only the key read by the wait gate can end the show.
#include <cmath>

#include "patterns/Patterns.h"

namespace aw {

// 33,339 pixels across a 100 x 100 world window. Each height follows the stepped wave level c
// plus 14 times the sine of the previous height plus a small random jitter; the attribute comes
// from the distance to the wave level.
void trigScatter(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(0);
    screen.setWorldWindow(Point(-50, -50), Point(50, 50));

    constexpr Real kFirst = -50.0f, kLast = 50.0f, kStep = 0.003f;
    Real y = 0;
    forReal(kFirst, kLast, kStep, [&](Real& a) {
        const Int c = roundToInt(cos(static_cast<Ext>(a) / 4) * 20);
        const Ext feedback = sin(static_cast<Ext>(y));  // the previous height, before the draw
        const Ext jitter = show.rng.random();
        y = toReal(c + feedback * 14 + jitter / 3);
        const int attribute = roundToInt32(fabs(static_cast<Ext>(c) - y)) % 14 + 1;
        screen.setPixel(Point(a, y), attribute);
        if (show.pollDiscarded()) a = kLast + 1;  // past the bound: the loop ends here
    });

    // The window stays in force while the show waits; Sine Harmonics removes it.
    show.waitGate();
}

// 34 cosine curves about the centre line y = 175: curve i has amplitude 5i + 2 and period 2 pi i
// pixels, drawn as a polyline from the left edge to the right edge.
void sineHarmonics(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearWorldWindow();
    screen.clearScreen();
    show.palette.loadPaletteSet(0);

    constexpr Int kLastCurve = 34;
    constexpr Real kLeft = -320.0f, kRight = 320.0f;
    forInt(1, kLastCurve, 1, [&](Int& i) {
        const Int amp = toInt(5 * i + 2);
        // Puts the graphics cursor on the curve's first point; the first, zero-length segment
        // paints it again in the curve's attribute.
        screen.setPixel(Point(0, toReal(cos(-320 / static_cast<Ext>(i)) * amp + 175)));
        // Tight steps for the first curves, then 140 segments per period.
        const Real step = i < 9 ? toReal(i * static_cast<Ext>(0.05f) + 0.2f)
                                : toReal(i * static_cast<Ext>(3.141593f) / 70.0f);
        const int attribute = i % 14 + 1;
        forReal(kLeft, kRight, step, [&](Real& x) {
            const Real y = toReal(cos(static_cast<Ext>(x) / i) * amp + 175);
            screen.drawLineTo(Point(toReal(static_cast<Ext>(x) + 320), y), attribute);
            if (show.pollDiscarded()) {
                i = kLastCurve + 1;  // no further curve
                x = kRight + 1;      // and this one stays unfinished
            }
        });
    });

    show.waitGate();
}

}  // namespace aw
