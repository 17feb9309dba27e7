#include "patterns/Patterns.h"

namespace aw {

void aspectRings(ShowContext&) {}
void aspectSweep(ShowContext&) {}
void bouncingTile(ShowContext&) {}

}  // namespace aw
