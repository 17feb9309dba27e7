// Ring Lattice: triple rings on a lattice of 18 x 13 sites overhanging the screen's edges,
// alternating between attributes 2 and 3 like a chessboard, then two fill passes that colour
// the two kinds of site. Each of the three phases has its own key and its own ESC gate.
#include "patterns/Patterns.h"

namespace aw {

namespace {

constexpr Int kLeft = -20, kRight = 660, kColumnStep = 40;
constexpr Int kTop = -10, kBottom = 350, kRowStep = 30;
// Fills at the bottom sites start below the screen; this row reaches their visible part.
constexpr Int kBottomVisibleRow = 349;

// One fill pass: t flips before every site, running on from column to column, and the sites
// where it is 1 are filled; so is the bottom row of each column whose last site was due. A key
// ends the pass at once, skipping the rest of the column too.
void fillPass(ShowContext& show, Int t, int fill, int border) {
    bool stopped = false;
    forInt(kLeft, kRight, kColumnStep, [&](Int& x) {
        forInt(kTop, kBottom, kRowStep, [&](Int& y) {
            t = toInt(1 - t);
            if (t != 0) show.screen.floodFill(Point(x, y), fill, border);
            if (show.pollRemembered()) {
                stopped = true;
                y = kBottom + 1;
            }
        });
        if (stopped) {
            x = kRight + 1;
            return;
        }
        if (t != 0) show.screen.floodFill(Point(x, kBottomVisibleRow), fill, border);
    });
}

}  // namespace

void ringLattice(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(2);
    screen.floodFill(Point(1, 1), 1);  // the border is the fill itself: the whole screen

    Int c = 3;
    forInt(kLeft, kRight, kColumnStep, [&](Int& x) {
        forInt(kTop, kBottom, kRowStep, [&](Int& y) {
            c = c == 3 ? 2 : 3;
            screen.drawEllipse(Point(x, y), 29, c);
            screen.drawEllipse(Point(x, y), 31, c);
            screen.drawEllipse(Point(x, y), 30, c);
            if (show.pollRemembered()) {
                y = kBottom + 1;  // past both bounds: no further site
                x = kRight + 1;
            }
        });
    });
    show.escGate();

    fillPass(show, 1, 4, 2);
    show.escGate();

    fillPass(show, 0, 5, 3);
    show.escGate();
    show.waitGate();
}

}  // namespace aw
