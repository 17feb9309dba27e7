#include "patterns/Patterns.h"

namespace aw {

void starburst(ShowContext&) {}
void starburstFlash(ShowContext&) {}

}  // namespace aw
