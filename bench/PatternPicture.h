#pragma once
// The picture a pattern leaves, kept apart from the harness that drew it: the benches' frames.
#include <cstdint>
#include <vector>

#include "display/FrameView.h"
#include "show/ShowContext.h"
#include "tests/support/ShowHarness.h"

namespace aw::bench {

struct Picture {
    std::vector<std::uint8_t> pixels;
    FrameView frame;
};

// The pattern drawn until it stops at a key pressed after linesBeforeKey lines (0: to its end).
inline Picture patternPicture(void (*pattern)(ShowContext&), int linesBeforeKey) {
    test::ShowHarness h;
    if (linesBeforeKey > 0) h.pressAfter(Op::drawLine, linesBeforeKey, " ");
    h.run(pattern);
    Picture p;
    const FrameView f = h.machine.frame();
    p.pixels.assign(f.pixels, f.pixels + f.pixelCount());
    p.frame = f;
    p.frame.pixels = p.pixels.data();
    return p;
}

}  // namespace aw::bench
