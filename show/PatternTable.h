#pragma once
// The show's ordered table of 26 patterns.
#include <array>
#include <cstdint>

#include "show/ShowContext.h"

namespace aw {

// How a pattern's drawing ends, for the hosts that play the show by themselves and for --list.
enum class PatternEnding : std::uint8_t {
    waitsForKey,   // it finishes by itself and a wait gate follows
    runsIntoNext,  // it finishes by itself and the next pattern starts at once
    untilKey,      // it draws until a key is pressed
};

struct PatternEntry {
    const char* name;
    void (*run)(ShowContext&);
    const char* mode;  // the screen mode it draws in
    PatternEnding ending;
};

constexpr int kPatternCount = 26;
extern const std::array<PatternEntry, kPatternCount> kPatternTable;

}  // namespace aw
