#include "show/PatternTable.h"

#include "patterns/Patterns.h"

namespace aw {

const std::array<PatternEntry, kPatternCount> kPatternTable = {{
    {"Four Circles", fourCircles},
    {"Fan Bands", fanBands},
    {"Aspect Rings", aspectRings},
    {"Aspect Sweep", aspectSweep},
    {"Bouncing Tile", bouncingTile},
    {"Ring Lattice", ringLattice},
    {"Trig Scatter", trigScatter},
    {"Sine Harmonics", sineHarmonics},
    {"Corner Fan", cornerFan},
    {"Twin Fans", twinFans},
    {"Turtle Star 96", turtleStar96},
    {"Turtle Star 145", turtleStar145},
    {"Bouncing Line", bouncingLine},
    {"Line Palette Cycle", linePaletteCycle},
    {"Square Spiral", squareSpiral},
    {"Speckle Paint", specklePaint},
    {"Speckle Dots", speckleDots},
    {"Bubble Fill", bubbleFill},
    {"Target", target},
    {"Ripple Rings", rippleRings},
    {"Ripple Cycle", rippleCycle},
    {"Cross Weave", crossWeave},
    {"Crater Field", craterField},
    {"Box Tunnel", boxTunnel},
    {"Starburst", starburst},
    {"Starburst Flash", starburstFlash},
}};

}  // namespace aw
