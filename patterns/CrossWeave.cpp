#include "patterns/Patterns.h"

namespace aw {

void crossWeave(ShowContext&) {}

}  // namespace aw
