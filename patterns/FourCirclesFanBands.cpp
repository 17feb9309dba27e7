// Four Circles and Fan Bands: the first two pictures of the show. Four Circles enters the
// 640 x 350 sixteen-colour mode, in which the show then stays; both patterns keep their key.
#include "patterns/Patterns.h"
#include "show/ShowDriver.h"

namespace aw {

// The title line, then four chains of growing rings moving out from the centre (up, down, left
// and right, twice as fast sideways), and one fill around the point just right of the centre.
void fourCircles(ShowContext& show) {
    RasterSurface& screen = show.screen;
    show.setFailureLabel(kLabelPatternMode);
    screen.setScreenMode(ScreenMode::ega640x350x16);
    show.setFailureLabel(kLabelPatterns);

    screen.clearScreen();
    show.palette.loadPaletteSet(1);
    show.text.locate(1, 35);
    show.text.printLine("ARC WEAVERS");

    forInt(0, 225, 5, [&](Int& i) {
        if (show.pollRemembered()) {
            i = 226;  // past the bound: nothing of this step is drawn
            return;
        }
        const Real r = toReal(static_cast<Ext>(i) / 2);
        screen.drawEllipse(Point(320, 175 - i), r);
        screen.drawEllipse(Point(320, 175 + i), r);
        screen.drawEllipse(Point(320 - 2 * i, 175), r);
        screen.drawEllipse(Point(320 + 2 * i, 175), r);
    });
    // The fill runs even when a key stopped the rings.
    screen.floodFill(Point(321, 175), 7, 15);

    show.escGate();
    show.waitGate();
}

// Two fans of 32 lines from pivots at the left and right edges to the same points of the
// column x = 319, outlining 31 chevrons; each chevron is filled from the column x = 320, from
// attribute 15 at the top down to 0 through the centre and back up to 15 at the bottom.
void fanBands(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(0);

    forInt(20, 330, 10, [&](Int& y) {
        screen.drawLine(Point(10, 175), Point(319, y));
        screen.drawLine(Point(630, 175), Point(319, y));
    });

    forInt(25, 325, 10, [&](Int& y) {
        const Int c = roundToInt(fabs((static_cast<Ext>(y) - 25) / 10.0f + -15.0f));
        screen.floodFill(Point(320, y), c, 15);
        if (show.pollRemembered()) y = 350;  // the loop ends after this step
    });

    show.escGate();
    show.waitGate();
}

}  // namespace aw
