#include "patterns/Patterns.h"

namespace aw {

void turtleStep(RasterSurface&, Int&, Int&, Int, Int, Int) {}
void turtleStar96(ShowContext&) {}
void turtleStar145(ShowContext&) {}
void squareSpiral(ShowContext&) {}

}  // namespace aw
