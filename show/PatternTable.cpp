#include "show/PatternTable.h"

#include "patterns/Patterns.h"

namespace aw {

// clang-format off
const std::array<PatternEntry, kPatternCount> kPatternTable = {{
    {"Four Circles", fourCircles, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Fan Bands", fanBands, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Aspect Rings", aspectRings, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Aspect Sweep", aspectSweep, "640 x 350 x 16", PatternEnding::runsIntoNext},
    {"Bouncing Tile", bouncingTile, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Ring Lattice", ringLattice, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Trig Scatter", trigScatter, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Sine Harmonics", sineHarmonics, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Corner Fan", cornerFan, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Twin Fans", twinFans, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Turtle Star 96", turtleStar96, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Turtle Star 145", turtleStar145, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Bouncing Line", bouncingLine, "640 x 350 x 16", PatternEnding::untilKey},
    {"Line Palette Cycle", linePaletteCycle, "640 x 350 x 16", PatternEnding::untilKey},
    {"Square Spiral", squareSpiral, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Speckle Paint", specklePaint, "320 x 200 x 16", PatternEnding::untilKey},
    {"Speckle Dots", speckleDots, "320 x 200 x 16", PatternEnding::untilKey},
    {"Bubble Fill", bubbleFill, "640 x 350 x 16", PatternEnding::untilKey},
    {"Target", target, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Ripple Rings", rippleRings, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Ripple Cycle", rippleCycle, "640 x 350 x 16", PatternEnding::untilKey},
    {"Cross Weave", crossWeave, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Crater Field", craterField, "640 x 350 x 16", PatternEnding::untilKey},
    {"Box Tunnel", boxTunnel, "640 x 350 x 16", PatternEnding::waitsForKey},
    {"Starburst", starburst, "640 x 350 x 16", PatternEnding::untilKey},
    {"Starburst Flash", starburstFlash, "640 x 350 x 16", PatternEnding::untilKey},
}};
// clang-format on

}  // namespace aw
