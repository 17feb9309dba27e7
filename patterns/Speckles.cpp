// Speckle Paint and Speckle Dots, the two patterns of the 320 x 200 sixteen-colour mode. Both
// poll at the start of every pass and throw the key away, so only the wait gate can end the show.
#include "patterns/Patterns.h"
#include "patterns/RandomPick.h"

namespace aw {

// A ground of attribute 1 filling up with speckles of attributes 2-15; each pass sets one,
// recolours the group of touching speckles under a second random point, and gives one of the
// attributes 2-15 a random standard colour.
void specklePaint(ShowContext& show) {
    RasterSurface& screen = show.screen;
    ShowRandom& rng = show.rng;
    screen.clearScreen();
    screen.setScreenMode(ScreenMode::ega320x200x16);  // also removes Square Spiral's world window
    screen.floodFill(Point(0, 0), 1, 1);

    while (!show.pollDiscarded()) {
        const Int c = toInt(randomBelow(rng, 14) + 2);
        const Int x = randomBelow(rng, 320);
        const Int y = randomBelow(rng, 200);
        const Int x2 = randomBelow(rng, 320);
        const Int y2 = randomBelow(rng, 200);
        screen.setPixel(Point(x, y), c);
        screen.floodFill(Point(x2, y2), c, 1);
        const Int attribute = toInt(randomBelow(rng, 14) + 2);
        const Int colour = randomBelow(rng, 16);
        screen.setPaletteEntry(attribute, colour);
    }

    show.waitGate();
}

// On a cleared screen with the default palette: four dots of one random attribute per pass, and a
// fill in that attribute at a fifth point that recolours the group of dots it hits.
void speckleDots(ShowContext& show) {
    RasterSurface& screen = show.screen;
    ShowRandom& rng = show.rng;
    // Through the 640 x 350 mode and back, so the default palette returns.
    screen.setScreenMode(ScreenMode::ega640x350x16);
    screen.clearScreen();
    screen.setScreenMode(ScreenMode::ega320x200x16);

    while (!show.pollDiscarded()) {
        const Int c = toInt(randomBelow(rng, 15) + 1);
        for (int dot = 0; dot < 4; ++dot) {
            const Int x = randomBelow(rng, 320);
            const Int y = randomBelow(rng, 200);
            screen.setPixel(Point(x, y), c);
        }
        const Int x = randomBelow(rng, 320);
        const Int y = randomBelow(rng, 200);
        screen.floodFill(Point(x, y), c, 0);
    }

    show.waitGate();
}

}  // namespace aw
