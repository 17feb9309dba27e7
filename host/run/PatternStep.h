#pragma once
// Alt+Right, Alt+Left and Alt+Home in the window and the terminal: the host asks for the show to
// start again at a row, by throwing PatternRequested out of the show; the run sequence catches it
// and seeks to that row as --pattern does (the show runs unseen from its start, as on a fresh
// machine, then the host takes over there).
#include <optional>

#include "display/DisplayMachine.h"
#include "host/run/HostControl.h"

namespace aw {

struct PatternRequested {
    int row;
};

// The row a pattern key asks for from this scene: the next (row 1 from the title or the
// introduction, the last stays the last), the one before (row 1 stays row 1), the first; nothing
// for any other control.
std::optional<int> rowForPatternKey(HostControl control, const Scene& scene);

// Throws PatternRequested for a pattern key; does nothing for any other control.
void requestPatternFor(HostControl control, const Scene& scene);

}  // namespace aw
