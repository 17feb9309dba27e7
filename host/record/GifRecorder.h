#pragma once
// Records to an animated GIF (GifWriter) on a worker thread (RecordWorker), so that the show runs
// on while the frames are compressed. A GIF that passes 100 MB is said to be large on the
// terminal, once. With the flash guard on, the recording holds what the guard shows.
#include <cstdint>
#include <string>

#include "host/flash/FlashGuard.h"
#include "host/outputs/FrameSink.h"
#include "host/outputs/PendingFile.h"
#include "host/record/GifWriter.h"
#include "host/record/ProgressLine.h"
#include "host/record/RecordStats.h"
#include "host/record/RecordWorker.h"

namespace aw {

// Past this size a GIF gets a word on the terminal: the palette animations change every pixel
// many times a second, and a GIF of them grows by megabytes an emulated second.
inline constexpr std::uint64_t kLargeGifBytes = 100'000'000;

class GifRecorder : public FrameSink {
public:
    // `watched`: a window or terminal shows the run as it is recorded (RecordWorker's queue).
    GifRecorder(int scale, bool progressLine, std::uint64_t largeBytes = kLargeGifBytes, bool flashGuard = false,
                bool watched = false);
    ~GifRecorder() override;

    // Creates the temporary file; returns an error message or "".
    std::string open(const std::string& path);

    void frame(const DisplayMachine& machine, std::int64_t index) override;
    std::string finish() override;

private:
    [[noreturn]] void fail(const std::string& message);
    // Queues the picture of frame `index` when it is new; whether it was.
    bool take(const FrameView& view, std::int64_t index);
    std::int64_t shownNs(std::int64_t index) const { return index * 1'000'000'000 / framesPerSecond(); }
    // Says once, on a terminal, that the file has grown large.
    void warnLarge();

    PendingFile file_;
    ProgressLine progress_;
    InterruptGrace grace_;
    GifWriter writer_;
    RecordWorker worker_;  // after the writer it feeds, so it stops first
    std::uint64_t largeBytes_;
    bool warnedLarge_ = false;

    FlashGuard guard_;
    RecordStats stats_;
    std::int64_t framesTaken_ = 0;
    std::int64_t nextIndex_ = 0;
    const DisplayMachine* machine_ = nullptr;
};

}  // namespace aw
