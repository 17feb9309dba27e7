#include "patterns/Patterns.h"

namespace aw {

void bubbleFill(ShowContext&) {}
void target(ShowContext&) {}

}  // namespace aw
