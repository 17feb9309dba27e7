#pragma once
// The show's ordered table of 26 patterns.
#include <array>

#include "show/PatternEntry.h"

namespace aw {

constexpr int kPatternCount = 26;
extern const std::array<PatternEntry, kPatternCount> kPatternTable;

}  // namespace aw
