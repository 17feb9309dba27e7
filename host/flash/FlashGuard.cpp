/*
 * Passes frames on with their pixels untouched but holds back palette changes that would turn an
 * entry's general or red light, letting them go together at least kLetGoGapNs apart. The state is
 * kept per palette entry: the colour shown and its two lights. The first frame after switching on
 * passes as it is and sets that state; later ones are judged against it. After show, nextChangeNs
 * tells when held colours may go.
 */
#include "host/flash/FlashGuard.h"

#include <cstring>

namespace aw {

namespace {

// The guard's generations start far above the show's, so that switching the guard on or off is
// always a new picture for the host.
constexpr std::uint64_t kGuardGenerations = 1ull << 48;

}  // namespace

void FlashGuard::start(const FrameView& frame) {
    active_ = true;
    shown_ = frame.palette;
    for (int r = 0; r < 16; ++r) {
        for (auto& lights : lights_) lights[r] = startState(shown_[r]);
    }
    // With no earlier release on record, the first turn is let go in the frame that brings it.
    lastLetGoNs_.reset();
    holding_ = false;
    inGeneration_ = frame.generation;
    outGeneration_ = frame.generation + kGuardGenerations;
    width_ = frame.width;
    height_ = frame.height;
    mode_ = frame.mode;
    pixels_.assign(frame.pixels, frame.pixels + frame.pixelCount());
}

// Also stores the new pixels, so each call compares with the last stored ones. Past the size and
// mode test both buffers have the same length, which memcmp relies on.
bool FlashGuard::pixelsChanged(const FrameView& frame) {
    if (frame.width != width_ || frame.height != height_ || frame.mode != mode_) {
        width_ = frame.width;
        height_ = frame.height;
        mode_ = frame.mode;
        pixels_.assign(frame.pixels, frame.pixels + frame.pixelCount());
        return true;
    }
    if (std::memcmp(pixels_.data(), frame.pixels, pixels_.size()) == 0) return false;
    std::memcpy(pixels_.data(), frame.pixels, pixels_.size());
    return true;
}

FrameView FlashGuard::show(const FrameView& frame, std::int64_t shownNs) {
    if (!on_) {
        active_ = false;
        return frame;
    }
    FrameView out = frame;
    if (!active_) {
        start(frame);
        out.generation = outGeneration_;
        return out;
    }
    const TransitionRule& rule = transitionRule();
    bool changed = false;
    holding_ = false;
    for (int r = 0; r < 16; ++r) {
        if (frame.palette[r] == shown_[r]) continue;
        const LightState g = rule.step(Channel::general, lights_[0][r], frame.palette[r]);
        const LightState red = rule.step(Channel::red, lights_[1][r], frame.palette[r]);
        if (turnMade(lights_[0][r], g) != Turn::none || turnMade(lights_[1][r], red) != Turn::none) {
            // The shown colour and its lights stay put, so the next frame is judged from the same
            // state. If the show has returned to the shown colour by then, nothing is left to
            // hold.
            holding_ = true;
            continue;
        }
        shown_[r] = frame.palette[r];
        lights_[0][r] = g;
        lights_[1][r] = red;
        changed = true;
    }
    if (holding_ && (!lastLetGoNs_ || shownNs - *lastLetGoNs_ >= kLetGoGapNs)) {
        // Entries already passed above equal shown_ and are skipped, so their lights are not
        // stepped twice.
        for (int r = 0; r < 16; ++r) {
            if (frame.palette[r] == shown_[r]) continue;
            shown_[r] = frame.palette[r];
            for (int ch = 0; ch < kChannels; ++ch) {
                lights_[ch][r] = rule.step(static_cast<Channel>(ch), lights_[ch][r], shown_[r]);
            }
        }
        lastLetGoNs_ = shownNs;
        holding_ = false;
        changed = true;
    }
    // A new generation of the show changed the attributes, the palette or both; only the first
    // changes the shown picture by itself.
    if (frame.generation != inGeneration_) {
        inGeneration_ = frame.generation;
        if (pixelsChanged(frame)) changed = true;
    }
    // A palette change that is wholly held, over equal pixels, keeps the old number; a release
    // raises it even when the show's generation stands still.
    if (changed) ++outGeneration_;
    out.palette = shown_;
    out.generation = outGeneration_;
    return out;
}

std::optional<std::int64_t> FlashGuard::nextChangeNs() const {
    if (!on_ || !active_ || !holding_ || !lastLetGoNs_) return std::nullopt;
    return *lastLetGoNs_ + kLetGoGapNs;
}

}  // namespace aw
