#pragma once
// Synthetic pictures for the flash tests: a 640 x 350 screen of attribute 0 (black) with patches
// of attribute 1, whose colour the test sets frame by frame.
#include <cstdint>
#include <vector>

#include "display/FrameView.h"

namespace aw::testing {

struct Patch {
    int x = 0, y = 0, width = 0, height = 0;
};

class FlashFrames {
public:
    explicit FlashFrames(std::vector<Patch> patches, int width = 640, int height = 350)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {
        for (const Patch& p : patches) {
            for (int y = p.y; y < p.y + p.height; ++y) {
                for (int x = p.x; x < p.x + p.width; ++x) pixels_[static_cast<std::size_t>(y) * width + x] = 1;
            }
        }
    }

    // The picture with attribute 1 showing EGA colour `colour`; a new generation when it differs.
    FrameView frame(int colour) {
        if (colour != colour_) ++generation_;
        colour_ = colour;
        FrameView view;
        view.pixels = pixels_.data();
        view.width = width_;
        view.height = height_;
        view.mode = ScreenMode::ega640x350x16;
        view.palette[1] = static_cast<std::uint8_t>(colour);
        view.generation = generation_;
        return view;
    }

private:
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    int colour_ = 0;
    std::uint64_t generation_ = 1;
};

// The colour at frame `i` (60 a second) of a light that goes between a and b `hz` times a second.
inline int squareWave(int i, double hz, int a, int b) {
    return static_cast<long long>(i * 2 * hz / 60.0) % 2 == 0 ? a : b;
}

}  // namespace aw::testing
