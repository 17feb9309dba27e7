#pragma once
// With AW_HOST_STATS=1, a recording says at its end how well it kept up: the frames it took
// over how much wall time (emulated seconds per wall second: 1 at speed 1 when the recording
// never held the show back), the queue's peak and how long the file took to complete after the
// run's last frame.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace aw {

class RecordStats {
public:
    RecordStats();
    void frame();
    // The run has ended: the writer catches up from here.
    void finishing();
    // The file is complete; prints the line.
    void finished(std::size_t peakQueueBytes, int framesPerSecond);

private:
    using Clock = std::chrono::steady_clock;
    bool on_;
    std::int64_t frames_ = 0;
    Clock::time_point first_{}, last_{}, finishing_{};
};

}  // namespace aw
