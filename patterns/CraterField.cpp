#include "patterns/Patterns.h"

namespace aw {

void craterField(ShowContext&) {}

}  // namespace aw
