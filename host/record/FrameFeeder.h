#pragma once
// The worker thread between the show and a video encoder: it takes the pictures queued by the
// show, scales each new one once and writes one raw frame per entry down the encoder's stdin (8-bit
// RGB, or 4:2:0 in the HD matrix), so the show runs on while the encoder works. Up to
// kQueuedFrames wait for it before the show is held back.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/picture/FrameScaler.h"
#include "host/record/ChildProcess.h"

namespace aw {

class FrameFeeder {
public:
    using Picture = std::shared_ptr<const ScreenPicture>;
    static constexpr std::size_t kQueuedFrames = 90;

    // Frames of the scaler's size for `encoder`, RGB when `rgb`, else 4:2:0; `grace` bounds the
    // waits in stop() after a signal.
    FrameFeeder(int scale, bool rgb, ChildProcess& encoder, InterruptGrace& grace);
    // Stops the worker as stop(false) does.
    ~FrameFeeder();
    FrameFeeder(const FrameFeeder&) = delete;
    FrameFeeder& operator=(const FrameFeeder&) = delete;

    int width() const { return scaler_.width(); }
    int height() const { return scaler_.height(); }

    // Starts the worker, once the encoder runs.
    void start();
    // Waits until the queue has room or the worker has failed. A signal that comes meanwhile
    // ends the wait: its number is returned, else 0.
    int waitForRoom();
    // Queues a picture for the next frame; returns the worker's error instead once it has failed.
    std::string push(Picture picture);
    // Ends the worker: after the frames queued when `drain`, else after the frame it is writing.
    // After a signal the queue is dropped, and past the grace the encoder is killed, which ends a
    // write the worker blocks in. Returns the worker's error.
    std::string stop(bool drain);
    // Whole frames written to the encoder.
    std::int64_t framesWritten() const { return framesWritten_; }

private:
    void run();  // the worker

    FrameScaler scaler_;
    bool rgb_;
    ChildProcess& encoder_;
    InterruptGrace& grace_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> queue_;
    bool closing_ = false, abandon_ = false, done_ = false;
    std::string error_;
    std::atomic<std::int64_t> framesWritten_{0};
    std::thread worker_;
};

}  // namespace aw
