#pragma once
// One row of the show: a pattern's name, its procedure, the mode it draws in and how it ends. The
// patterns hold the table of rows; the driver is handed it and runs it in order.
#include <cstdint>
#include <span>

#include "display/ScreenMode.h"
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
    ScreenMode mode;  // the screen mode it draws in
    PatternEnding ending;
};

using PatternRows = std::span<const PatternEntry>;

}  // namespace aw
