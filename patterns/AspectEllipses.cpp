// Aspect Rings, Aspect Sweep and Bouncing Tile: ellipses about the screen centre drawn with an
// explicit aspect. Aspect Sweep's figure becomes the tile that Bouncing Tile moves along a path,
// and no key is awaited between the two.
#include "patterns/Patterns.h"

namespace aw {

namespace {

const Point kCentre(320, 175);

}  // namespace

// Fourteen sheaves of ellipses, family c of radius about 10.7 c + 20 in attribute c, each with
// the aspect running from 0.3 to 3.0 in steps of 1 / (3c + 7).
// A key ends both loops after one last ellipse of aspect 4.0 in attribute 15.
void aspectRings(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(1);

    forInt(1, 14, 1, [&](Int& c) {
        const Int r = roundToInt(c * static_cast<Ext>(10.714286f) + 20);
        const Real s = toReal(1 / static_cast<Ext>(3 * c + 7));
        forReal(0.3f, 3.0f, s, [&](Real& a) {
            if (show.pollRemembered()) {
                a = 4.0f;
                c = 15;
            }
            screen.drawEllipse(kCentre, r, c, a);
        });
    });

    show.escGate();
    show.waitGate();
}

// Twenty-nine ellipses of radius 50, the aspect running from 0.2 to 3.0 by 0.1, the attribute
// following the aspect's tenths. A key adds one last ellipse of aspect 3.0. No wait gate:
// Bouncing Tile takes this picture as its tile at once.
void aspectSweep(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(2);
    show.tileBlock = PixelBlock{};

    forReal(0.2f, 3.0f, 0.1f, [&](Real& x) {
        if (show.pollRemembered()) x = 3.0f;  // this step still draws; then the loop ends
        const int attribute = static_cast<int>(modSigned(roundToInt32(floorReal(static_cast<Ext>(x) * 10)), 14)) + 1;
        screen.drawEllipse(kCentre, 50, attribute, x);
    });

    show.escGate();
}

// The 101 x 101 square about the centre is taken as the tile, the screen cleared, and the tile
// pasted 270 times: 4 pixels right per paste out to x = 586, then back left from 589, its
// height a cosine of the step variable, so the way back does not retrace the way out.
void bouncingTile(ShowContext& show) {
    RasterSurface& screen = show.screen;
    show.tileBlock = screen.captureBlock(Point(270, 125), Point(370, 225));
    screen.clearScreen();

    forInt(50, 1129, 4, [&](Int& x) {
        if (show.pollRemembered()) {
            x = 1130;
            return;
        }
        const Int y = roundToInt(cos((static_cast<Ext>(x) - 40.0f) / 40.0f) * 110.0f + 175.0f);
        const Int x2 = x <= 589 ? x : toInt(1179 - x);
        screen.pasteBlock(Point(x2 - 50, y - 50), show.tileBlock);
        if (show.pollRemembered()) x = 1130;
    });

    show.escGate();
    show.waitGate();
}

}  // namespace aw
