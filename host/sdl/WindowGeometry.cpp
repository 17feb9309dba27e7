#include "host/sdl/WindowGeometry.h"

#include <algorithm>
#include <cstdio>

namespace aw {

ViewRect letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    ViewRect r;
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
    return std::max(1, std::min(usableWidth / kViewWidth, usableHeight / kViewHeight));
}

int windowScale(std::optional<int> asked, bool fullscreen, int usableWidth, int usableHeight, std::string& capped) {
    capped.clear();
    const bool knowUsable = usableWidth > 0 && usableHeight > 0;
    const int fits = knowUsable ? defaultScale(usableWidth, usableHeight) : 1;
    if (!asked) return fits;
    if (!knowUsable || *asked <= fits || fullscreen) return *asked;
    char line[160];
    std::snprintf(line, sizeof line, "--scale %d (%d x %d) does not fit the desktop's %d x %d; using --scale %d",
                  *asked, kViewWidth * *asked, kViewHeight * *asked, usableWidth, usableHeight, fits);
    capped = line;
    return fits;
}

}  // namespace aw
