#include "patterns/Patterns.h"

namespace aw {

void rippleRings(ShowContext&) {}
void rippleCycle(ShowContext&) {}

}  // namespace aw
