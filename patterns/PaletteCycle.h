#pragma once
// The palette animation that Line Palette Cycle and Ripple Cycle share: the picture stays as
// it is while the window moves along the working palette one entry per step, and now and then
// one entry (both halves) takes a random colour. Each step draws once for the chance, and
// twice more (entry, then colour) when it mutates; then it moves the window and polls.
#include "patterns/RandomPick.h"
#include "show/ShowContext.h"

namespace aw {

struct PaletteMutation {
    int oneIn;        // a step mutates when random() * oneIn < 1
    int colourCount;  // the colour is floor(random() * colourCount) + firstColour
    int firstColour;
};

inline void runPaletteCycle(ShowContext& show, const PaletteMutation& mutation) {
    show.rememberedKey.clear();
    Int offset = 0;
    while (show.rememberedKey.empty()) {
        if (static_cast<Ext>(show.rng.random()) * mutation.oneIn < 1) {
            const Int entry = randomBelow(show.rng, 16);
            const Int colour = toInt(randomBelow(show.rng, mutation.colourCount) + mutation.firstColour);
            show.palette.setWorkingEntry(entry, colour);
        }
        offset = toInt((offset + 1) % 16);
        show.palette.applyPaletteWindow(offset);
        show.pollRemembered();
    }
}

}  // namespace aw
