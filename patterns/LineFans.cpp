#include "patterns/Patterns.h"

namespace aw {

void cornerFan(ShowContext&) {}
void twinFans(ShowContext&) {}

}  // namespace aw
