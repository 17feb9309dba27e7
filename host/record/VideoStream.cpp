/*
 * One scaled picture is held in a single buffer until its end is known, then written to the
 * encoder. picture() sends the held one before scaling the next over it, and end() flushes the
 * last. A write error goes straight back to the caller.
 */
#include "host/record/VideoStream.h"

#include "host/record/MatroskaStream.h"

namespace aw {

VideoStream::VideoStream(int scale, bool rgb, ChildProcess& encoder, int framesPerSecond)
    : scaler_(scale),
      rgb_(rgb),
      encoder_(encoder),
      fps_(framesPerSecond),
      frame_(rgb ? static_cast<std::size_t>(scaler_.width()) * scaler_.height() * 3 : scaler_.yuv420Bytes()) {}

std::string VideoStream::send(std::int64_t from, std::int64_t to) {
    if (!headerSent_) {
        const auto header = matroskaHeader(width(), height(), rgb_ ? RawLayout::rgb24 : RawLayout::yuv420);
        if (auto e = encoder_.write(header.data(), header.size()); !e.empty()) return e;
        headerSent_ = true;
    }
    // Both ends are converted before subtracting, so a frame ends exactly where the next starts
    // and rounding never adds up.
    const std::int64_t start = frameMs(from, fps_);
    const MatroskaFrame f = matroskaFrame(start, frameMs(to, fps_) - start, frame_.size());
    if (auto e = encoder_.write(f.before.data(), f.before.size()); !e.empty()) return e;
    if (auto e = encoder_.write(frame_.data(), frame_.size()); !e.empty()) return e;
    if (auto e = encoder_.write(f.after.data(), f.after.size()); !e.empty()) return e;
    ++framesSent_;
    return {};
}

std::string VideoStream::picture(const ScreenPicture& picture, std::int64_t index, bool sameAttributes) {
    // A second picture at the same index replaces the held one unsent.
    if (pending_ && index > pendingFrom_) {
        if (auto e = send(pendingFrom_, index); !e.empty()) return e;
    }
    (void)sameAttributes;  // the colours are in every scaled pixel
    if (rgb_) scaler_.scaleRgb24(picture, frame_.data());
    else scaler_.scaleYuv420(picture, frame_.data());
    pending_ = true;
    pendingFrom_ = index;
    return {};
}

std::string VideoStream::end(std::int64_t endIndex) {
    if (!pending_) return {};
    pending_ = false;
    // With 10 held, an end of 15 sends 10 to 14, then 14 to 15; an end of 10 becomes 11 and sends
    // one frame.
    if (endIndex <= pendingFrom_) endIndex = pendingFrom_ + 1;
    if (endIndex - 1 > pendingFrom_) {
        if (auto e = send(pendingFrom_, endIndex - 1); !e.empty()) return e;
    }
    return send(endIndex - 1, endIndex);
}

}  // namespace aw
