/*
 * Draws a status line in place on stderr: update() rewrites it at most once in 250 ms, and clear()
 * erases it only if one is showing. Nothing is drawn when the line is not wanted or stderr is not
 * a terminal.
 */
#include "host/record/ProgressLine.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "display/DisplayMachine.h"
#include "host/run/ShowHost.h"

namespace aw {

ProgressLine::ProgressLine(bool wanted) : on_(wanted && ::isatty(STDERR_FILENO)) {}

void ProgressLine::update(const DisplayMachine& machine, std::int64_t framesWritten) {
    if (!on_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + std::chrono::milliseconds(250);

    const std::string where = ShowHost::describeScene(machine.scene());
    const double seconds = static_cast<double>(machine.time().now()) / 1e9;
    const int minutes = static_cast<int>(seconds / 60);
    // Erasing to the end of the line keeps a shorter text from leaving the tail of a longer one.
    // 75.5 s shows as 1:15.5.
    std::fprintf(stderr, "\rrecording: %s, %d:%04.1f emulated, %lld frames\x1b[K", where.c_str(), minutes,
                 seconds - minutes * 60.0, static_cast<long long>(framesWritten));
    std::fflush(stderr);
    shown_ = true;
}

void ProgressLine::clear() {
    if (!shown_) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace aw
