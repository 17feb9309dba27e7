#pragma once
// What the viewer is shown of the show's picture when flashing light is held back: the same
// attributes, with each palette register's shown colour allowed to change only as often as keeps
// every area of the screen within 3 flashes a second. Off, the picture passes as it is. The show
// never sees the guard: traces and snapshots are the same either way.
//
// With the guard on, each register's shown colour follows the transition rule (FlashRule.h): a
// change that makes no transition is shown at once, so smooth and one-way animations look as
// made; a change that completes one waits until kLetGoGapNs has passed since the last such change
// was shown, and then every held register is let go together. No second holds 7 transitions, so
// none holds more than 3 flashes; a picture that stands still is shown as made within one gap.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/FrameView.h"
#include "host/flash/FlashRule.h"

namespace aw {

// More than a sixth of a second: seven let-gos never fall within one second.
inline constexpr std::int64_t kLetGoGapNs = 180'000'000;

class FlashGuard {
public:
    explicit FlashGuard(bool on = false) : on_(on) {}

    bool on() const { return on_; }
    void setOn(bool on) { on_ = on; }

    // The picture to show at `shownNs` (the viewer's clock: wall time in a window, the frame's
    // time in a recording) for the show's `frame`. Its generation changes whenever what it shows
    // does.
    FrameView show(const FrameView& frame, std::int64_t shownNs);
    // When the shown picture changes next by itself (a held colour let go), if it will: the host
    // shows the picture again then, though the show did not change it.
    std::optional<std::int64_t> nextChangeNs() const;

private:
    void start(const FrameView& frame);
    bool pixelsChanged(const FrameView& frame);

    bool on_ = false;
    bool active_ = false;  // on, and started from a frame
    std::array<std::uint8_t, 16> shown_{};  // the colour each register shows
    std::array<std::array<LightState, 16>, kChannels> lights_{};
    std::optional<std::int64_t> lastLetGoNs_;
    bool holding_ = false;
    std::uint64_t inGeneration_ = 0;   // the show's generation last shown
    std::uint64_t outGeneration_ = 0;  // the shown picture's
    std::vector<std::uint8_t> pixels_;  // the attributes last shown
    int width_ = 0, height_ = 0;
    ScreenMode mode_ = ScreenMode::text80x25;
};

}  // namespace aw
