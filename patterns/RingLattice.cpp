#include "patterns/Patterns.h"

namespace aw {

void ringLattice(ShowContext&) {}

}  // namespace aw
