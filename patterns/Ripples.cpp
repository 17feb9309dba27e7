// Ripple Rings draws concentric bands that repeat every 30 pixels of radius; Ripple Cycle turns
// the palette window over that picture so the colours travel outward.
#include "patterns/Patterns.h"
#include "patterns/PaletteCycle.h"

namespace aw {

namespace {
const Point kCentre(320, 175);
}

// Fifteen passes, one per attribute. Passes 1-14 lay a band (outlines r - 3 and r + 1, filled
// from both sides of the centre, then a middle ring r) every 30 pixels, two pixels further in
// than the pass before; pass 15 draws the double rings r and r + 1. The poll opens each pass.
void rippleRings(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(0);
    show.rememberedKey.clear();

    constexpr Int kLastPass = 15;
    forInt(1, kLastPass, 1, [&](Int& c) {
        if (show.pollRemembered()) {
            c = kLastPass + 1;  // past the bound: this pass is not drawn
            return;
        }
        forInt(toInt((16 - c) * 2), 400, 30, [&](Int& r) {
            if (c == kLastPass) {
                screen.drawEllipse(kCentre, r, c);
                screen.drawEllipse(kCentre, toInt(r + 1), c);
                return;
            }
            screen.drawEllipse(kCentre, toInt(r - 3), c);
            screen.drawEllipse(kCentre, toInt(r + 1), c);
            // A band cut by the top and bottom edges falls into a left and a right piece.
            screen.floodFill(Point(320 - r, 175), c, c);
            screen.floodFill(Point(320 + r, 175), c, c);
            screen.drawEllipse(kCentre, r, c);
        });
    });

    show.escGate();
    show.waitGate();
}

// Keeps Ripple Rings' picture and working palette. Each step may give one entry (both halves)
// a random colour 1-63, one time in fifty, then moves the window on by one and polls.
void rippleCycle(ShowContext& show) {
    runPaletteCycle(show, {50, 63, 1});

    show.escGate();
    show.waitGate();
}

}  // namespace aw
