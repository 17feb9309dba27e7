#pragma once
// The thread between the show and a recording's writer: the show queues each new picture with the
// frame it starts at and runs on; the worker hands the pictures to the writer in order, each once
// however long it is shown. The queue holds pictures at the screen's own size, and a picture that
// only changes colours shares the attributes before it, so a palette animation queues a few bytes
// a frame. The show is held back when the queue is full, and then no frame is lost: a watched
// show's queue is large (kWatchedQueue), so that it keeps its pace while the writer falls behind
// and catches up after; an unwatched run's is short, since its pace is the writer's anyway.
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/FrameScaler.h"
#include "host/record/ChildProcess.h"

namespace aw {

class DisplayMachine;

// What a worker hands its pictures to, on the worker's thread.
class PictureWriter {
public:
    virtual ~PictureWriter() = default;
    // `picture` is shown from frame `index` on, until the next picture's index; `sameAttributes`
    // when only its colours differ from the picture before. "" or why not.
    virtual std::string picture(const ScreenPicture& picture, std::int64_t index, bool sameAttributes) = 0;
    // The recording ends before frame `endIndex`: the last picture is shown until then.
    virtual std::string end(std::int64_t endIndex) = 0;
};

// How much may wait for the writer.
struct QueueLimit {
    std::size_t bytes;
    std::size_t pictures;
};
inline constexpr QueueLimit kWatchedQueue{std::size_t{256} << 20, SIZE_MAX};
inline constexpr QueueLimit kUnwatchedQueue{std::size_t{64} << 20, 90};

class RecordWorker {
public:
    // `grace` bounds the waits after a signal; `giveUp` is called once the grace is over, to end
    // a write the worker may be blocked in (it kills the encoder).
    RecordWorker(PictureWriter& writer, QueueLimit limit, InterruptGrace& grace, std::function<void()> giveUp = {});
    // Discards as discard() does.
    ~RecordWorker();
    RecordWorker(const RecordWorker&) = delete;
    RecordWorker& operator=(const RecordWorker&) = delete;

    void start();
    // Waits until the queue has room or the worker has failed. A signal that comes meanwhile
    // ends the wait: its number is returned, else 0.
    int waitForRoom();
    // Queues the picture `view` shows from frame `index` on; returns the worker's error instead
    // once it has failed.
    std::string push(const FrameView& view, std::int64_t index);
    // A recorder's way in, frame by frame: queues `view` as the show's frame `index` when it differs
    // from the picture offered before (the first frame offered is the recording's frame 0), after
    // waiting for room. Returns whether it was queued; a signal during the wait stops the run at
    // `machine`'s scene (RunStopped); the worker's error comes back in `error`.
    bool offer(const FrameView& view, std::int64_t index, const DisplayMachine& machine, std::string& error);
    // The recording's frame for the show's frame `index`.
    std::int64_t recordingFrame(std::int64_t index) const { return index - std::max<std::int64_t>(firstIndex_, 0); }
    // Writes what is queued and ends the recording before frame `endIndex`. After a signal what
    // is still queued is dropped and the recording ends where the written pictures do, so that
    // the file is whole; past the grace giveUp() is called. Returns the worker's error.
    std::string finish(std::int64_t endIndex);
    // Stops the worker after the picture it is writing; the writer's end is not called.
    void discard();
    // Pictures handed to the writer.
    std::int64_t picturesWritten() const { return picturesWritten_; }
    // Bytes waiting in the queue, now and at the most.
    std::size_t queuedBytes();
    std::size_t peakBytes();

private:
    struct Queued {
        std::shared_ptr<const std::vector<std::uint8_t>> attributes;
        int width = 0, height = 0;
        std::array<std::uint32_t, 16> rgb{};
        std::int64_t index = 0;
        std::size_t bytes = 0;  // its share of the queue's budget
    };

    void run();
    std::string stop(bool end, std::int64_t endIndex);

    PictureWriter& writer_;
    QueueLimit limit_;
    InterruptGrace& grace_;
    std::function<void()> giveUp_;

    // The show's side: the attributes queued last, shared by pictures that only change colours;
    // the picture offered last; the show's frame that is the recording's frame 0.
    std::shared_ptr<const std::vector<std::uint8_t>> lastAttributes_;
    FrameWatch offered_;
    std::int64_t firstIndex_ = -1;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Queued> queue_;
    std::size_t queuedBytes_ = 0, peakBytes_ = 0;
    bool closing_ = false, drop_ = false, discard_ = false, done_ = false;
    std::int64_t endIndex_ = 0;
    std::string error_;
    std::atomic<std::int64_t> picturesWritten_{0};
    std::thread worker_;
};

}  // namespace aw
