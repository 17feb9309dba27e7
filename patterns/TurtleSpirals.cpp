// The turtle step and the three spirals driven by it: Turtle Star 96, Turtle Star 145 (drawn over
// the first) and Square Spiral. Every poll's result becomes the remembered key.
#include <cmath>

#include "patterns/Patterns.h"

namespace aw {

// One line of `length` world units from (x, y) in direction `heading` (whole degrees,
// counter-clockwise from the positive x axis); the position moves to the line's end.
void turtleStep(RasterSurface& screen, Int& x, Int& y, Int length, Int heading, Int attribute) {
    const Real r = toReal(heading * static_cast<Ext>(3.141593f) / 180);
    // Formed from the single-precision angle and rounded straight to integers, so the small
    // cosine or sine left at 90, 180 and 270 degrees vanishes.
    const Int dx = roundToInt(length * cos(static_cast<Ext>(r)));
    const Int dy = roundToInt(length * sin(static_cast<Ext>(r)));
    const Int x0 = x, y0 = y;
    x = toInt(x + dx);
    y = toInt(y + dy);
    screen.drawLine(Point(x0, y0), Point(x, y), attribute);
}

// 1591 lines, 20 to 3200 units long, turning 96 degrees after each: almost square laps, each
// turned 24 degrees from the last, in attributes 1, 3, 5, 7, 9.
void turtleStar96(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    screen.setWorldWindow(Point(-1000, -1000), Point(1000, 1000));
    show.palette.loadPaletteSet(5);

    Int heading = 0, attribute = 1, x = 0, y = 0;
    constexpr Int kLongest = 3200;
    forInt(20, kLongest, 2, [&](Int& length) {
        turtleStep(screen, x, y, length, heading, attribute);
        heading = toInt((heading + 96) % 360);
        attribute = toInt((attribute + 1) % 10 + 1);
        if (show.pollRemembered()) length = kLongest + 1;  // past the bound: the loop ends here
    });

    show.escGate();
    show.waitGate();
}

// Drawn over Turtle Star 96 with its window and palette: 941 lines turning 145 degrees, a
// five-pointed star spiral in attributes 1, 2, 3, 4, 0.
void turtleStar145(ShowContext& show) {
    RasterSurface& screen = show.screen;
    Int heading = 0, attribute = 1, x = 0, y = 0;
    constexpr Int kLongest = 1900;
    forInt(20, kLongest, 2, [&](Int& length) {
        turtleStep(screen, x, y, length, heading, attribute);
        heading = toInt((heading + 145) % 360);
        attribute = toInt((attribute + 1) % 5);
        if (show.pollRemembered()) length = kLongest + 1;
    });

    // The window stays in force for the next pattern, which removes it.
    show.escGate();
    show.waitGate();
}

// 555 lines from the centre, each 0.9 units longer than the last (lengths taken by floor),
// turning 89 degrees: a square spiral whose laps turn 4 degrees clockwise, sides in 1, 5, 9, 13.
void squareSpiral(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.resetPalette();
    screen.clearScreen();
    show.palette.loadPaletteSet(0);
    screen.setWorldWindow(Point(-360, -360), Point(360, 360));

    Int x = 0, y = 0, heading = 0, attribute = 1;
    Real s = 1.0f;
    while (s <= 500.0f) {
        const Int length = roundToInt(floorReal(s));
        turtleStep(screen, x, y, length, heading, attribute);
        heading = toInt((heading + 89) % 360);
        attribute = toInt((attribute + 4) % 16);
        if (show.pollRemembered()) break;
        s = toReal(s + static_cast<Ext>(0.9f));
    }

    // The window stays in force into the next pattern, which changes the screen mode.
    show.escGate();
    show.waitGate();
}

}  // namespace aw
