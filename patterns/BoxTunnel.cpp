#include "patterns/Patterns.h"

namespace aw {

void boxTunnel(ShowContext&) {}

}  // namespace aw
