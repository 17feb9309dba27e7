/*
 * Works out in whole pixels where the 4:3 picture lies in a window and how large that window
 * opens. letterbox is the base: defaultWindowSize applies it to nine tenths of the desktop.
 * windowSize chooses between that result and a multiple of 640 x 480.
 */
#include "host/sdl/WindowGeometry.h"

#include <algorithm>
#include <cstdio>

namespace aw {

ViewRect letterbox(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    ViewRect r;
    // Compares width / height with 4 / 3 without fractions. 800 x 350 is the wide case: w is 1401
    // / 3 = 467, and the odd pixel left over goes right (166 and 167).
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
    // 1920 x 1040 gives min(3, 2) = 2; 0 x 0 gives 1.
    return std::max(1, std::min(usableWidth / kViewWidth, usableHeight / kViewHeight));
}

WindowSize defaultWindowSize(int usableWidth, int usableHeight) {
    // 1920 x 1040 shrinks to 1728 x 936, which holds 1248 x 936.
    const ViewRect fit = letterbox(usableWidth * 9 / 10, usableHeight * 9 / 10);
    if (fit.w < kViewWidth || fit.h < kViewHeight) return {kViewWidth, kViewHeight};
    return {fit.w, fit.h};
}

WindowSize windowSize(std::optional<int> asked, bool fullscreen, int usableWidth, int usableHeight, std::string& capped) {
    capped.clear();
    const bool knowUsable = usableWidth > 0 && usableHeight > 0;
    if (!asked) return defaultWindowSize(usableWidth, usableHeight);
    const int fits = knowUsable ? defaultScale(usableWidth, usableHeight) : 1;
    int scale = *asked;
    // On 1920 x 1040, --scale 3 becomes 2, so 1280 x 960.
    if (knowUsable && *asked > fits && !fullscreen) {
        char line[160];
        std::snprintf(line, sizeof line, "--scale %d (%d x %d) does not fit the desktop's %d x %d; using --scale %d",
                      *asked, kViewWidth * *asked, kViewHeight * *asked, usableWidth, usableHeight, fits);
        capped = line;
        scale = fits;
    }
    return {kViewWidth * scale, kViewHeight * scale};
}

}  // namespace aw
