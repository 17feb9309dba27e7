#include "patterns/Patterns.h"

namespace aw {

void specklePaint(ShowContext&) {}
void speckleDots(ShowContext&) {}

}  // namespace aw
