#pragma once
// One fresh draw of the show's sequence turned into a whole number: floor(random() * n), taken in
// extended precision, so 0 to n - 1.
#include "display/Numeric.h"
#include "display/ShowRandom.h"

namespace aw {

inline Int randomBelow(ShowRandom& rng, int n) {
    return roundToInt(floorReal(static_cast<Ext>(rng.random()) * n));
}

}  // namespace aw
