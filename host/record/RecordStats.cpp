/*
 * Times a recording by the steady clock and prints one summary on stderr. frame() marks the first
 * and the latest frame and finishing() the end of the run; finished() measures from these marks,
 * so it has to come last.
 */
#include "host/record/RecordStats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace aw {

RecordStats::RecordStats() {
    const char* stats = std::getenv("AW_HOST_STATS");
    on_ = stats && std::strcmp(stats, "") != 0 && std::strcmp(stats, "0") != 0;
}

void RecordStats::frame() {
    if (!on_) return;
    last_ = Clock::now();
    if (frames_++ == 0) first_ = last_;
}

void RecordStats::finishing() {
    if (on_) finishing_ = Clock::now();
}

void RecordStats::finished(std::size_t peakQueueBytes, int framesPerSecond) {
    if (!on_ || frames_ < 2) return;
    const double wall = std::chrono::duration<double>(last_ - first_).count();
    // n frames span n - 1 intervals: 61 frames at 60 a second are 1 s, which over 2 s of wall time
    // prints as 0.500. This is why fewer than two frames print nothing.
    const double emulated = static_cast<double>(frames_ - 1) / framesPerSecond;
    const double after = std::chrono::duration<double>(Clock::now() - finishing_).count();
    std::fprintf(stderr,
                 "recording: %lld frames over %.2f s of wall time (%.3f emulated s per wall s), queue peak %.1f MB, "
                 "the file complete %.2f s after the run\n",
                 static_cast<long long>(frames_), wall, wall > 0 ? emulated / wall : 0.0,
                 static_cast<double>(peakQueueBytes) / 1e6, after);
}

}  // namespace aw
