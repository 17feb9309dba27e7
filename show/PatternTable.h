#pragma once
// The show's ordered table of 26 patterns.
#include <array>

#include "show/ShowContext.h"

namespace aw {

struct PatternEntry {
    const char* name;
    void (*run)(ShowContext&);
};

constexpr int kPatternCount = 26;
extern const std::array<PatternEntry, kPatternCount> kPatternTable;

}  // namespace aw
