#pragma once
// One self-overwriting status line on stderr while a recording runs: where the show is, the
// emulated time and the frames written. Only on a terminal; a few updates per wall second.
#include <chrono>
#include <cstdint>

namespace aw {

class DisplayMachine;

class ProgressLine {
public:
    explicit ProgressLine(bool wanted);
    ~ProgressLine() { clear(); }

    void update(const DisplayMachine& machine, std::int64_t framesWritten);
    // Removes the line so that the next message starts on a clean line.
    void clear();

private:
    bool on_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace aw
