/*
 * Fits the 4:3 picture into a window by integer arithmetic and picks a scale for the desktop.
 */
#include "host/sdl/WindowGeometry.h"

#include <algorithm>

namespace aw {

ViewRect letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    ViewRect r;
    // Cross-multiplied to avoid fractions: 1920 x 1080 gives 5760 >= 4320, so the height limits
    // and the width becomes 1440.
    if (static_cast<long>(outputWidth) * 3 >= static_cast<long>(outputHeight) * 4) {
        r.h = outputHeight;
        r.w = std::min(outputWidth, static_cast<int>((static_cast<long>(outputHeight) * 4 + 1) / 3));
    } else {
        r.w = outputWidth;
        r.h = std::min(outputHeight, static_cast<int>((static_cast<long>(outputWidth) * 3 + 2) / 4));
    }
    r.x = (outputWidth - r.w) / 2;
    r.y = (outputHeight - r.h) / 2;
    return r;
}

int defaultScale(int usableWidth, int usableHeight) {
    // 1920 x 1040 gives min(3, 2) = 2.
    return std::max(1, std::min(usableWidth / kViewWidth, usableHeight / kViewHeight));
}

}  // namespace aw
