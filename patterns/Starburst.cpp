// Starburst: rays from the centre to random points in random attributes 1-15 until a key is
// pressed; it runs straight on into Starburst Flash, which maps random attributes to random EGA
// colours until the next key, then restores the default palette and ends the show.
#include "patterns/Patterns.h"

namespace aw {
namespace {

// floor(random() * n), one fresh draw.
Int drawBelow(ShowRandom& rng, int n) { return roundToInt(floorReal(static_cast<Ext>(rng.random()) * n)); }

}  // namespace

void starburst(ShowContext& show) {
    RasterSurface& screen = show.screen;
    screen.clearScreen();
    show.palette.loadPaletteSet(5);
    show.rememberedKey.clear();
    while (show.rememberedKey.empty()) {
        show.pollRemembered();  // the ray of this step is drawn whatever the poll returns
        const Int x = drawBelow(show.rng, 640);
        const Int y = drawBelow(show.rng, 350);
        const Int attribute = toInt(drawBelow(show.rng, 15) + 1);
        screen.drawLine(Point(320, 175), Point(x, y), attribute);
    }
    // No gate: even ESC only moves the show on to the flash.
}

void starburstFlash(ShowContext& show) {
    RasterSurface& screen = show.screen;
    while (!show.pollDiscarded()) {
        const Int attribute = drawBelow(show.rng, 16);
        const Int colour = drawBelow(show.rng, 64);
        screen.setPaletteEntry(attribute, colour);
    }
    screen.resetPalette();
    show.endShow();
}

}  // namespace aw
