#include "patterns/Patterns.h"

namespace aw {

void bouncingLine(ShowContext&) {}
void linePaletteCycle(ShowContext&) {}

}  // namespace aw
