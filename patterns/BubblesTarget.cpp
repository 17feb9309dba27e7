// Bubble Fill and Target: circles and flood fills in palette set 5 on the 640 x 350 screen.
#include "patterns/Patterns.h"
#include "patterns/RandomPick.h"

namespace aw {

// Random bubbles (radius 1-50) on a ground of attribute 3, each outlined in one random
// attribute and filled from its centre in another, until a key; ESC ends the show at once.
void bubbleFill(ShowContext& show) {
    RasterSurface& screen = show.screen;
    ShowRandom& rng = show.rng;
    screen.setScreenMode(ScreenMode::ega640x350x16);
    screen.clearScreen();
    show.palette.loadPaletteSet(5);
    screen.floodFill(Point(0, 0), 3, 3);

    // The poll follows the bubble, so one is drawn even when a key is already waiting.
    do {
        const Int r = toInt(randomBelow(rng, 50) + 1);
        const Int x = randomBelow(rng, 640);
        const Int y = randomBelow(rng, 350);
        const Int c = toInt(randomBelow(rng, 14) + 1);
        screen.drawEllipse(Point(x, y), r, c);
        const Int fill = toInt(randomBelow(rng, 14) + 1);
        screen.floodFill(Point(x, y), fill, c);
        show.pollRemembered();
        if (show.rememberedKey == kEsc) show.endShow();
    } while (show.rememberedKey.empty());

    show.waitGate();
}

// Fifteen rings about the centre in the default attribute (15), the ground outside them in 3,
// the bands between them 1-14 from the outside in, and the disc inside the smallest in 15.
// Not polled: a key waits for the gate.
void target(ShowContext& show) {
    RasterSurface& screen = show.screen;
    const Point centre(320, 175);
    screen.clearScreen();
    show.palette.loadPaletteSet(5);

    forInt(20, 160, 10, [&](Int& r) { screen.drawEllipse(centre, r); });
    screen.floodFill(Point(320, 1), 3, 15);
    // Points 159, 149, ... 9 pixels left of the centre. The last one lies in the disc the one
    // before painted in the border attribute, so it paints nothing.
    forInt(161, 311, 10, [&](Int& x) {
        const Int band = roundToInt(floorReal(static_cast<Ext>(x - 160) / 10));
        screen.floodFill(Point(x, 175), toInt(modSigned(band, 15) + 1), 15);
    });

    show.waitGate();
}

}  // namespace aw
