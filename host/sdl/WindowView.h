#pragma once
// What the window's viewer is shown of the show's frame: the picture through the flash guard
// (Alt+G), with lines over it (OverlayPicture): the host's keys and state while Alt+H holds them
// up, or else a notice of the window's for 3 s (the window is too small for the CRT look, say),
// which a show started from a desktop menu, with no terminal for stderr, would otherwise never show.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/flash/FlashGuard.h"
#include "host/run/HostOverlay.h"
#include "host/run/OverlayPicture.h"

namespace aw {

class WindowView {
public:
    static constexpr std::int64_t kNoticeNs = 3'000'000'000;

    explicit WindowView(bool flashGuard) : guard_(flashGuard) {}

    FlashGuard& guard() { return guard_; }
    HostOverlay& overlay() { return overlay_; }
    // Shows the message over the picture from wall time `nowNs` for kNoticeNs.
    void notice(const std::string& message, std::int64_t nowNs);

    // The frame to present at wall time `nowNs`; `state` is what the overlay says.
    FrameView frame(const FrameView& shown, const HostState& state, std::int64_t nowNs);
    // When what it shows changes by itself (a notice ends, the guard lets a colour go), if it will.
    std::optional<std::int64_t> nextChangeNs() const;

private:
    FlashGuard guard_;
    HostOverlay overlay_;
    OverlayPicture picture_;
    std::string notice_;
    std::int64_t noticeEndNs_ = 0;
};

}  // namespace aw
