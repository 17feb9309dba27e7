#pragma once
// What the viewer is shown of the show's picture when flashing light is held back: the same
// attributes, with each palette register's shown colour allowed to change only as often as keeps
// every area of the screen within 3 flashes a second. Off, the picture passes as it is. The show
// never sees the guard: traces and snapshots are the same either way.
#include <cstdint>
#include <optional>

#include "display/FrameView.h"

namespace aw {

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
    bool on_ = false;
};

}  // namespace aw
