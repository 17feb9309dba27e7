/*
 * Passes each frame through the flash guard, then lays the overlay's lines or the current notice
 * over it. An expired notice is dropped only here, when a frame is made with the overlay down.
 */
#include "host/sdl/WindowView.h"

#include <algorithm>

#include "host/run/HostKeys.h"

namespace aw {

void WindowView::notice(const std::string& message, std::int64_t nowNs) {
    notice_ = message;
    noticeEndNs_ = nowNs + kNoticeNs;
}

FrameView WindowView::frame(const FrameView& shown, const HostState& state, std::int64_t nowNs) {
    const FrameView guarded = guard_.show(shown, nowNs);
    std::vector<std::string> lines;
    if (overlay_.shown()) lines = hostOverlayLines(state, keyhosts::window);
    else if (!notice_.empty() && nowNs < noticeEndNs_) lines = {notice_};
    else notice_.clear();
    return picture_.over(guarded, lines);
}

std::optional<std::int64_t> WindowView::nextChangeNs() const {
    std::optional<std::int64_t> next = guard_.nextChangeNs();
    // A notice hidden by the overlay sets no wake-up, though its time runs on.
    if (!notice_.empty() && !overlay_.shown()) next = next ? std::min(*next, noticeEndNs_) : noticeEndNs_;
    return next;
}

}  // namespace aw
