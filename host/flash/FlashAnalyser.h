#pragma once
// Counts the flashes a viewer sees, frame by frame at 60 frames a second: each pixel's light
// follows the transition rule (FlashRule.h); a frame is a transition for the screen when the
// pixels that turn one way in it cover the area (FlashArea.h); a flash is a pair of opposing
// transitions, and the count is of those within the last second (60 frames).
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "display/FrameView.h"
#include "host/flash/FlashArea.h"
#include "host/flash/FlashRule.h"

namespace aw {

inline constexpr int kAnalysedFramesPerSecond = 60;

struct FlashCounts {
    int general = 0;
    int red = 0;
    bool overLimit() const { return general > kFlashesAllowed || red > kFlashesAllowed; }
};

class FlashAnalyser {
public:
    // The next frame (one 60th of a second after the one before); returns the flashes in the
    // second that ends with it.
    FlashCounts add(const FrameView& frame);
    std::int64_t frames() const { return frames_; }

private:
    void restart(const FrameView& frame);
    void countTurns(const FrameView& frame, const std::array<bool, 16>& recoloured);
    FlashCounts counts() const;

    std::int64_t frames_ = 0;
    bool started_ = false;
    int width_ = 0, height_ = 0;
    std::uint64_t generation_ = 0;
    std::array<std::uint8_t, 16> palette_{};
    std::vector<std::uint8_t> pixels_;  // the attributes of the frame before
    std::array<std::vector<LightState>, kChannels> lights_;
    std::vector<std::uint8_t> marks_;  // this frame's turns: bit 2 x channel + 0 up, + 1 down
    FlashArea area_;
    // Per channel: the screen's last transition, and the frames of the transitions in the last second.
    std::array<Turn, kChannels> lastTurn_{};
    std::array<std::deque<std::int64_t>, kChannels> transitions_;
};

}  // namespace aw
