/*
 * Hands pictures from the show to a worker thread that scales them and writes them to the encoder.
 * One mutex guards the queue, the flags and the error, and both sides sleep on the same condition
 * variable. The caller is to call waitForRoom() before push(), which does not check the queue's
 * size itself. A failed write ends the worker; its error then comes back from push() and stop().
 */
#include "host/record/FrameFeeder.h"

#include <chrono>
#include <vector>

#include "host/run/Interrupt.h"

namespace aw {

namespace {

// How often a wait for room or for the worker's end looks for a signal.
constexpr auto kPollStep = std::chrono::milliseconds(10);

}  // namespace

FrameFeeder::FrameFeeder(int scale, bool rgb, ChildProcess& encoder, InterruptGrace& grace)
    : scaler_(scale), rgb_(rgb), encoder_(encoder), grace_(grace) {}

FrameFeeder::~FrameFeeder() { stop(false); }

void FrameFeeder::start() {
    worker_ = std::thread([this] { run(); });
}

int FrameFeeder::waitForRoom() {
    std::unique_lock lock(mutex_);
    // A stalled encoder holds the show here; a signal still stops the run.
    while (!changed_.wait_for(lock, kPollStep, [&] { return queue_.size() < kQueuedFrames || !error_.empty(); })) {
        if (const int signal = pendingInterrupt()) return signal;
    }
    // Also reached when the worker has failed: the error itself comes from the next push().
    return 0;
}

std::string FrameFeeder::push(Picture picture) {
    {
        std::lock_guard lock(mutex_);
        if (!error_.empty()) return error_;
        queue_.push_back(std::move(picture));
    }
    changed_.notify_all();
    return {};
}

void FrameFeeder::run() {
    std::vector<std::uint8_t> frame(rgb_ ? static_cast<std::size_t>(scaler_.width()) * scaler_.height() * 3
                                         : scaler_.yuv420Bytes());
    Picture scaled;
    auto done = [this](std::string error) {
        std::lock_guard lock(mutex_);
        if (!error.empty()) error_ = std::move(error);
        done_ = true;
        changed_.notify_all();
    };
    while (true) {
        Picture next;
        {
            std::unique_lock lock(mutex_);
            // With `closing_` alone the loop goes on until the queue is empty; `abandon_` leaves
            // at once, whatever is queued.
            changed_.wait(lock, [&] { return !queue_.empty() || closing_ || abandon_; });
            if (abandon_ || queue_.empty()) break;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        // Compares pointers, not pixels: a picture queued again is written from the bytes still in
        // `frame`. Holding `scaled` keeps its address from being reused by a new picture.
        if (next != scaled) {
            if (rgb_) scaler_.scaleRgb24(*next, frame.data());
            else scaler_.scaleYuv420(*next, frame.data());
            scaled = next;
        }
        // Written without the lock, so push() and stop() can go on while the pipe is full.
        if (auto error = encoder_.write(frame.data(), frame.size()); !error.empty()) return done(std::move(error));
        ++framesWritten_;
    }
    done({});
}

std::string FrameFeeder::stop(bool drain) {
    // Never started or already joined, so the destructor may follow an explicit stop().
    if (!worker_.joinable()) return error_;
    {
        std::unique_lock lock(mutex_);
        closing_ = true;
        if (!drain) abandon_ = true;
        changed_.notify_all();
        while (!done_) {
            // After a signal the frames still queued are dropped; past the grace the encoder goes.
            if (pendingInterrupt() && !abandon_) {
                abandon_ = true;
                changed_.notify_all();
            }
            if (grace_.over()) encoder_.kill();
            changed_.wait_for(lock, kPollStep);
        }
    }
    worker_.join();
    return error_;
}

}  // namespace aw
