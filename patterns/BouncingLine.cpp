// Bouncing Line draws a wandering line in batches of 45 whose attributes climb from 0 to 15;
// Line Palette Cycle then runs the colours of that picture through the palette window.
#include <array>

#include "patterns/Patterns.h"
#include "patterns/PaletteCycle.h"
#include "patterns/RandomPick.h"

namespace aw {

namespace {

// One coordinate of an end point: a random step of -drift .. 3 - drift per line, held at the
// edges 0 and `high`, where the drift moves one step back toward the other side.
struct Wanderer {
    Int pos;
    Int drift;
    Int high;
};

}  // namespace

void bouncingLine(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearWorldWindow();  // the window of Turtle Star 145 is still in force
    screen.clearScreen();
    show.palette.loadPaletteSet(0);

    // In drawing order: x1, x2, y1, y2.
    std::array<Wanderer, 4> ends = {{{250, 2, 640}, {390, 2, 640}, {175, 2, 350}, {175, 2, 350}}};
    Wanderer &x1 = ends[0], &x2 = ends[1], &y1 = ends[2], &y2 = ends[3];
    show.rememberedKey.clear();

    // Polled once per batch; ESC ends the show before the batch, any other key after it.
    while (show.rememberedKey.empty()) {
        show.pollRemembered();
        if (show.rememberedKey == kEsc) show.endShow();
        forInt(1, 45, 1, [&](Int& i) {
            for (Wanderer& e : ends) e.pos = toInt(e.pos + randomBelow(show.rng, 4) - e.drift);
            for (Wanderer& e : ends) {
                if (e.pos < 0) {
                    e.pos = 0;
                    e.drift = toInt(e.drift - 1);
                }
            }
            for (Wanderer& e : ends) {
                if (e.pos > e.high) {
                    e.pos = e.high;
                    e.drift = toInt(e.drift + 1);
                }
            }
            screen.drawLine(Point(x1.pos, y1.pos), Point(x2.pos, y2.pos), roundToInt(static_cast<Ext>(i) / 3));
        });
    }

    show.waitGate();
}

// Keeps Bouncing Line's picture and working palette. Each step may give one entry (both halves)
// a random colour, one time in ten, then moves the window on by one and polls.
void linePaletteCycle(ShowContext& show) {
    runPaletteCycle(show, {10, 64, 0});

    show.escGate();
    show.waitGate();
}

}  // namespace aw
