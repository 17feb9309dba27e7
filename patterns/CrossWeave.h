#pragma once
// The pause of one Cross Weave fade step, in emulated time: long enough that each of the 32
// palette flashes can be seen at the normal speed (about a fifteenth of a second).
#include <cstdint>

#include "display/EmulatedTime.h"

namespace aw {

inline constexpr std::int64_t kFadeStepNs = kNsPerSecond / 15;

}  // namespace aw
