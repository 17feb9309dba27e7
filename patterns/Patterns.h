#pragma once
// The pattern procedures, one source per group of patterns.
#include "show/ShowContext.h"

namespace aw {

// Four Circles and Fan Bands
void fourCircles(ShowContext& show);
void fanBands(ShowContext& show);
// Aspect Rings, Aspect Sweep and Bouncing Tile
void aspectRings(ShowContext& show);
void aspectSweep(ShowContext& show);
void bouncingTile(ShowContext& show);
// Ring Lattice
void ringLattice(ShowContext& show);
// Trig Scatter and Sine Harmonics
void trigScatter(ShowContext& show);
void sineHarmonics(ShowContext& show);
// Corner Fan and Twin Fans
void cornerFan(ShowContext& show);
void twinFans(ShowContext& show);
// Turtle spirals
void turtleStep(RasterSurface& screen, Int& x, Int& y, Int length, Int heading, Int attribute);
void turtleStar96(ShowContext& show);
void turtleStar145(ShowContext& show);
void squareSpiral(ShowContext& show);
// Bouncing Line and Line Palette Cycle
void bouncingLine(ShowContext& show);
void linePaletteCycle(ShowContext& show);
// Speckle Paint and Speckle Dots
void specklePaint(ShowContext& show);
void speckleDots(ShowContext& show);
// Bubble Fill and Target
void bubbleFill(ShowContext& show);
void target(ShowContext& show);
// Ripple Rings and Ripple Cycle
void rippleRings(ShowContext& show);
void rippleCycle(ShowContext& show);
// Cross Weave
void crossWeave(ShowContext& show);
// Crater Field
void craterField(ShowContext& show);
// Box Tunnel
void boxTunnel(ShowContext& show);
// Starburst and Starburst Flash
void starburst(ShowContext& show);
void starburstFlash(ShowContext& show);

}  // namespace aw
