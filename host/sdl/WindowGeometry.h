#pragma once
// How large the window opens, and where the picture goes in it. Every mode is shown at the 4:3
// shape of the old display (its 640 x 350 and 320 x 200 pixels were not square): the largest 4:3
// rectangle that fits the window, centred, with black bars on the other sides.
#include <optional>
#include <string>

namespace aw {

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ViewRect&) const = default;
};

constexpr int kViewWidth = 640;   // the picture at scale 1
constexpr int kViewHeight = 480;

ViewRect letterbox(int outputWidth, int outputHeight);

// The largest whole multiple of 640 x 480 that fits the usable desktop area, at least 1.
int defaultScale(int usableWidth, int usableHeight);

struct WindowSize {
    int w = 0, h = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window's size with no --scale: the largest 4:3 that fits 90 % of the usable desktop area,
// at any size (the picture is sampled to fit any size); 640 x 480 when the area is not known
// (0 x 0) or smaller than that.
WindowSize defaultWindowSize(int usableWidth, int usableHeight);

// The window's size: the --scale asked for as a whole multiple of 640 x 480, or the default for the
// usable desktop area (usableWidth x usableHeight; 0 x 0 when SDL does not tell it). A multiple
// that would not fit the usable area gets the largest that does, and `capped` tells why ("" otherwise);
// full screen takes the scale asked for as it is (the window it leaves to).
WindowSize windowSize(std::optional<int> asked, bool fullscreen, int usableWidth, int usableHeight, std::string& capped);

}  // namespace aw
