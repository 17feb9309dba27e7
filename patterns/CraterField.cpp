// Crater Field: a light grey field scattered with craters until a key is pressed. A crater is a
// stack of circles of radius 1 to R (white rim and peak, black floor, grey bands in the large
// ones); every circle is followed by seven specks of grey set on white or black pixels found by a
// short random search, and one loose speck anywhere. The keyboard is polled between craters.
#include <cmath>
#include <cstdlib>

#include "patterns/Patterns.h"
#include "patterns/RandomPick.h"

namespace aw {
namespace {

constexpr int kField = 7;      // light grey, the background and the specks
constexpr int kRim = 15;       // white: rims and peaks
constexpr int kDarkBand = 8;   // dark grey
constexpr int kFloor = 0;      // black
constexpr int kMaxRetries = 7;

Int ringAttribute(Int i, Int radius) {
    const int d = std::abs(i - radius);
    if (d < 3 || i < 3) return kRim;
    if (d < radius / 6) return kField;
    if (d < radius / 4) return kDarkBand;
    return kFloor;
}

// Where the last speck went; the next search starts by testing it again.
struct SpeckSearch {
    Int px = 0, py = 0;
    Int retries = 0;
};

// One speck of the field colour on a pixel of `target`, searched for at most seven times.
void speck(ShowContext& show, SpeckSearch& search, int target) {
    while (show.screen.readPixel(Point(search.px, search.py)) != target && search.retries < kMaxRetries) {
        search.px = randomBelow(show.rng, 640);
        search.py = randomBelow(show.rng, 350);
        ++search.retries;
    }
    show.screen.drawEllipse(Point(search.px, search.py), 0, kField);
    search.retries = 0;
}

void crater(ShowContext& show, SpeckSearch& search) {
    ShowRandom& rng = show.rng;
    // Mostly 1, 2, 4, 8 or 16; one in twenty from 5 to 94.
    Int radius = randomBelow(rng, 350);
    radius = roundToInt(pow(static_cast<Ext>(2), radius / 75));
    if (rng.random() < 0.05f) radius = toInt(randomBelow(rng, 90) + 5);
    const Int x = toInt(randomBelow(rng, 640 - 2 * radius) + radius);
    const Int y = toInt(randomBelow(rng, 350 - 2 * radius) + radius);

    forInt(1, radius, 1, [&](Int& i) {
        show.screen.drawEllipse(Point(x, y), static_cast<Real>(i), ringAttribute(i, radius));
        for (int n = 0; n < 7; ++n) {
            const int target = rng.random() < 0.2f ? kFloor : kRim;
            speck(show, search, target);
        }
        const Real looseX = toReal(static_cast<Ext>(rng.random()) * 640);
        const Real looseY = toReal(static_cast<Ext>(rng.random()) * 350);
        const Int looseRadius = randomBelow(rng, 2);
        show.screen.drawEllipse(Point(looseX, looseY), static_cast<Real>(looseRadius), kField);
    });
}

}  // namespace

void craterField(ShowContext& show) {
    show.screen.clearScreen();
    show.palette.loadPaletteSet(3);
    show.screen.floodFill(Point(0, 0), kField, kField);

    SpeckSearch search;
    show.pollRemembered();
    while (show.rememberedKey.empty()) {
        show.pollRemembered();  // a key still lets this crater be drawn whole
        crater(show, search);
    }

    show.escGate();
    show.waitGate();
}

}  // namespace aw
