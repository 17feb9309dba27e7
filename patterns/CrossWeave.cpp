// Cross Weave: four fans of lines through the centre, each line joining (x, y) to its opposite
// (640 - x, 350 - y); then the web joined to the centre filled with the blacked-out attribute 1;
// then a palette fade of the background and the web. Only the weave polls the keyboard.
#include "patterns/CrossWeave.h"

#include "patterns/Patterns.h"

namespace aw {
namespace {

// One fade step's pause: the machine sits idle for a fixed stretch of emulated time.
void fadePause(ShowContext& show) {
    EmulatedTime& time = show.machine.time();
    time.advanceTo(time.now() + kFadeStepNs);
}

}  // namespace

void crossWeave(ShowContext& show) {
    RasterSurface& screen = show.screen;

    // The weave: fans from x = 0, 85, 170, 255, rows every 5, 6, 8, 9 pixels, attributes 2-5.
    screen.resetPalette();
    screen.clearScreen();
    show.palette.loadPaletteSet(3);
    forInt(0, 255, 85, [&](Int& x) {
        const Int rowStep = roundToInt(static_cast<Ext>(x) / 60 + 5);
        forInt(0, 350, rowStep, [&](Int& y) {
            const Int attribute = roundToInt(floorReal(static_cast<Ext>(x) / 85 + 2));
            screen.drawLine(Point(x, y), Point(640 - x, 350 - y), attribute);
            if (show.pollRemembered()) {
                // Past both bounds: the line just drawn is the last.
                y = 360;
                x = 400;
            }
        });
    });
    screen.setPaletteEntry(1, 0);  // the fill colour starts black
    show.escGate();
    show.waitGate();

    // The fill: every line pixel joined to the centre goes to attribute 1; the centre is marked.
    screen.floodFill(Point(320, 175), 1, 0);
    screen.setPixel(Point(320, 175), 12);
    show.waitGate();

    // The fade, unpolled: background and web together through EGA colours 15 to 0, then the web
    // alone on black, and the web is left in colour 1.
    forInt(15, 0, -1, [&](Int& c) {
        screen.setPaletteEntry(0, c);
        screen.setPaletteEntry(1, c);
        fadePause(show);
    });
    forInt(15, 0, -1, [&](Int& c) {
        screen.setPaletteEntry(1, c);
        fadePause(show);
    });
    screen.setPaletteEntry(1, 1);
    show.waitGate();
}

}  // namespace aw
