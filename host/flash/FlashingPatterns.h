#pragma once
// The patterns that flash beyond the limit as the show makes them (the flash guard off), with the
// most flashes the analyser finds in any one second of each, general and red, in the show that
// starts at kFlashingPatternsStartTime (--flash-report measures any start; a test measures this
// one against the table).
#include <optional>
#include <span>

#include "host/flash/FlashAnalyser.h"

namespace aw {

struct FlashingPattern {
    int row = 0;
    FlashCounts most;
};

inline constexpr double kFlashingPatternsStartTime = 3600;

inline constexpr FlashingPattern kFlashingPatterns[] = {
    {14, {25, 25}},  // Line Palette Cycle
    {21, {25, 0}},   // Ripple Cycle
    {22, {4, 2}},    // Cross Weave
    {26, {12, 3}},   // Starburst Flash
};

inline std::optional<FlashCounts> flashesOfRow(int row) {
    for (const FlashingPattern& p : kFlashingPatterns) {
        if (p.row == row) return p.most;
    }
    return std::nullopt;
}

}  // namespace aw
