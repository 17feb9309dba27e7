// Corner Fan and Twin Fans: fans of straight lines spread from short runs near the screen's edges.
// A key stops the drawing and is thrown away; only the wait gate's key can end the show.
#include "patterns/Patterns.h"

namespace aw {

// Fifteen fans of 71 lines, widest first: fan n runs from x = n, y = 70..0 at the left edge to
// far ends 5 pixels apart on the vertical line x = n * 640 / 15, in attribute n.
void cornerFan(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(0);

    forInt(15, 1, -1, [&](Int& n) {
        const Int x2 = roundToInt(n * static_cast<Ext>(42.666668f));
        forInt(70, 0, -1, [&](Int& m) {
            screen.drawLine(Point(n, m), Point(x2, 5 * m), n);
            if (show.pollDiscarded()) {
                m = -1;  // past both bounds: neither loop draws again
                n = 0;
            }
        });
    });

    show.waitGate();
}

// Sixty pairs of fans: one from a run near the top-left corner to the whole right edge, its
// twin turned half a turn about the screen centre. The runs move one pixel outward per pair.
void twinFans(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(0);

    forInt(60, 1, -1, [&](Int& a) {
        const int c = (a + 1) % 15 + 1;
        forInt(70, 0, -1, [&](Int& b) {
            screen.drawLine(Point(a, b), Point(640, 5 * b), c);
            screen.drawLine(Point(640 - a, 350 - b), Point(0, 350 - 5 * b), c);
            if (show.pollDiscarded()) {
                b = -1;  // past both bounds: the pattern draws no further pair
                a = 0;
            }
        });
    });

    show.waitGate();
}

}  // namespace aw
