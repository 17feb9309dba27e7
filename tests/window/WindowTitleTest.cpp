/*
 * Checks the window title end to end: each case builds a status line with ShowHost::statusLine,
 * passes it with the autoplay flag to windowTitle, and compares the result with the whole expected
 * text.
 */
#include <gtest/gtest.h>

#include "host/run/ShowHost.h"
#include "host/sdl/WindowTitle.h"

namespace aw {
namespace {

// The title from the show's own status line, so that a change of its words is caught here.
TEST(WindowTitle, UnderAutoplayAWaitSaysTheShowPlaysByItself) {
    struct Case {
        Scene scene;
        bool waiting, paused, autoplay;
        const char* title;
    };
    // Autoplay alters the words only where the show waits: the fourth case has it on without a
    // wait, and its title ends at the name. Row 0 carries no "n/26".
    const Case cases[] = {
        {{6, "Ring Lattice"}, true, false, false, "Arc Weavers — 6/26 Ring Lattice — press a key"},
        {{6, "Ring Lattice"}, true, false, true, "Arc Weavers — 6/26 Ring Lattice — playing by itself"},
        {{6, "Ring Lattice"}, true, true, true, "Arc Weavers — 6/26 Ring Lattice — playing by itself — paused"},
        {{6, "Ring Lattice"}, false, false, true, "Arc Weavers — 6/26 Ring Lattice"},
        {{0, "introduction"}, true, false, true, "Arc Weavers — introduction — playing by itself"},
        {{0, "introduction"}, false, true, false, "Arc Weavers — introduction — paused"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowTitle(ShowHost::statusLine(c.scene, c.waiting, c.paused), c.autoplay), c.title);
    }
}

}  // namespace
}  // namespace aw
