#include "patterns/Patterns.h"

namespace aw {

void fourCircles(ShowContext&) {}
void fanBands(ShowContext&) {}

}  // namespace aw
