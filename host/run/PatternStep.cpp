/*
 * Turns a pattern key into a row number and leaves the running show by exception.
 */
#include "host/run/PatternStep.h"

#include <algorithm>

#include "patterns/PatternTable.h"

namespace aw {

std::optional<int> rowForPatternKey(HostControl control, const Scene& scene) {
    // Clamping first keeps each result within 1 to kPatternCount: from row 0, the previous key
    // gives max(-1, 1) = 1.
    const int row = std::clamp(scene.row, 0, kPatternCount);
    switch (control) {
        case HostControl::nextPattern: return std::min(row + 1, kPatternCount);
        case HostControl::previousPattern: return std::max(row - 1, 1);
        case HostControl::firstPattern: return 1;
        default: return std::nullopt;
    }
}

void requestPatternFor(HostControl control, const Scene& scene) {
    if (auto row = rowForPatternKey(control, scene)) throw PatternRequested{*row};
}

}  // namespace aw
