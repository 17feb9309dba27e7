#include "host/record/GifRecorder.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "display/DisplayMachine.h"
#include "host/options/PrintableText.h"
#include "host/run/Interrupt.h"

namespace aw {

namespace {

// How long a run stopped by a signal gives the worker to write what it has.
constexpr auto kInterruptGrace = std::chrono::milliseconds(800);

}  // namespace

GifRecorder::GifRecorder(int scale, bool progressLine, std::uint64_t largeBytes, bool flashGuard, bool watched)
    : progress_(progressLine),
      grace_(kInterruptGrace),
      writer_(scale, framesPerSecond()),
      worker_(writer_, watched ? kWatchedQueue : kUnwatchedQueue, grace_),
      largeBytes_(largeBytes),
      guard_(flashGuard) {}

GifRecorder::~GifRecorder() { worker_.discard(); }

std::string GifRecorder::open(const std::string& path) {
    if (auto e = file_.create(path); !e.empty()) return e;
    if (auto e = writer_.open(file_); !e.empty()) return e;
    worker_.start();
    return {};
}

void GifRecorder::fail(const std::string& message) {
    progress_.clear();
    worker_.discard();
    file_.discard();
    throw RunStopped{"recording " + file_.finalPath() + " failed: " + message, 1};
}

bool GifRecorder::take(const FrameView& view, std::int64_t index) {
    std::string error;
    const bool queued = worker_.offer(view, index, *machine_, error);
    if (!error.empty()) fail(error);
    return queued;
}

void GifRecorder::frame(const DisplayMachine& machine, std::int64_t index) {
    machine_ = &machine;
    nextIndex_ = index + 1;
    take(guard_.show(machine.frame(), shownNs(index)), index);
    ++framesTaken_;
    stats_.frame();
    if (!warnedLarge_ && writer_.bytesWritten() > largeBytes_) warnLarge();
    progress_.update(machine, framesTaken_);
}

void GifRecorder::warnLarge() {
    // Set before the terminal test, so that test too is made only once.
    warnedLarge_ = true;
    if (!::isatty(STDERR_FILENO)) return;
    progress_.clear();
    std::fprintf(stderr,
                 "arcweavers: warning: %s has passed %g MB and grows on; the palette animations add megabytes an "
                 "emulated second to a GIF (an .mp4 takes a small part of that)\n",
                 printable(file_.finalPath()).c_str(), static_cast<double>(largeBytes_) / 1e6);
}

std::string GifRecorder::finish() {
    // The picture the run ended on may be newer than the last frame: it is the next one (unless a
    // signal came while the queue was full: then the frames queued end the recording).
    if (machine_) {
        try {
            if (take(guard_.show(machine_->frame(), shownNs(nextIndex_)), nextIndex_)) ++nextIndex_;
        } catch (const RunStopped& stop) {
            if (stop.status == 1) return stop.reason;
        }
    }
    stats_.finishing();
    try {
        const std::string error = worker_.finish(worker_.recordingFrame(nextIndex_));
        // The worker may have passed the size while the run ended.
        if (!warnedLarge_ && writer_.bytesWritten() > largeBytes_) warnLarge();
        progress_.clear();
        if (!error.empty()) fail(error);
        if (auto e = file_.commit(); !e.empty()) fail(e);
        stats_.finished(worker_.peakBytes(), framesPerSecond());
    } catch (const RunStopped& stop) {
        return stop.reason;
    }
    return {};
}

}  // namespace aw
