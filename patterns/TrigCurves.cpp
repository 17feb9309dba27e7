#include "patterns/Patterns.h"

namespace aw {

void trigScatter(ShowContext&) {}
void sineHarmonics(ShowContext&) {}

}  // namespace aw
