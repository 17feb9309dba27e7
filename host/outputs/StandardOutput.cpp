#include "host/outputs/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace aw {

namespace {

int gFirstError = 0;  // errno of the first failed write, 0 when none failed
bool gWritten = false;

void noteFailure(int error) {
    if (gFirstError == 0) gFirstError = error != 0 ? error : EIO;
}

}  // namespace

void printOut(std::string_view text) {
    gWritten = true;
    errno = 0;
    // Flushed at once, so that the failure is seen with its own errno.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        noteFailure(errno);
    }
}

std::string closeStandardOutput() {
    errno = 0;
    std::cout.flush();
    if (std::cout.fail()) noteFailure(errno);
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) noteFailure(errno);
    errno = 0;
    // A standard output that was closed to begin with is no failure when nothing was written to it.
    if (std::fclose(stdout) != 0 && (gWritten || gFirstError != 0 || errno != EBADF)) noteFailure(errno);
    if (gFirstError == 0) return {};
    return std::string("cannot write to standard output: ") + std::strerror(gFirstError);
}

}  // namespace aw
