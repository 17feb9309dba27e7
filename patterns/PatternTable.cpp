#include "patterns/PatternTable.h"

#include "patterns/Patterns.h"

namespace aw {

// clang-format off
const std::array<PatternEntry, kPatternCount> kPatternTable = {{
    {"Four Circles", fourCircles, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Fan Bands", fanBands, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Aspect Rings", aspectRings, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Aspect Sweep", aspectSweep, ScreenMode::ega640x350x16, PatternEnding::runsIntoNext},
    {"Bouncing Tile", bouncingTile, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Ring Lattice", ringLattice, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Trig Scatter", trigScatter, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Sine Harmonics", sineHarmonics, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Corner Fan", cornerFan, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Twin Fans", twinFans, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Turtle Star 96", turtleStar96, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Turtle Star 145", turtleStar145, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Bouncing Line", bouncingLine, ScreenMode::ega640x350x16, PatternEnding::untilKey},
    {"Line Palette Cycle", linePaletteCycle, ScreenMode::ega640x350x16, PatternEnding::untilKey},
    {"Square Spiral", squareSpiral, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Speckle Paint", specklePaint, ScreenMode::ega320x200x16, PatternEnding::untilKey},
    {"Speckle Dots", speckleDots, ScreenMode::ega320x200x16, PatternEnding::untilKey},
    {"Bubble Fill", bubbleFill, ScreenMode::ega640x350x16, PatternEnding::untilKey},
    {"Target", target, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Ripple Rings", rippleRings, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Ripple Cycle", rippleCycle, ScreenMode::ega640x350x16, PatternEnding::untilKey},
    {"Cross Weave", crossWeave, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Crater Field", craterField, ScreenMode::ega640x350x16, PatternEnding::untilKey},
    {"Box Tunnel", boxTunnel, ScreenMode::ega640x350x16, PatternEnding::waitsForKey},
    {"Starburst", starburst, ScreenMode::ega640x350x16, PatternEnding::untilKey},
    {"Starburst Flash", starburstFlash, ScreenMode::ega640x350x16, PatternEnding::untilKey},
}};
// clang-format on

}  // namespace aw
