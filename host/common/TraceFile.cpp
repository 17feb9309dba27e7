/*
 * Writes lines through a 64 KB buffer and remembers a failed write until close() reports it; with
 * no file open, lines are dropped.
 */
#include "host/common/TraceFile.h"

#include <cerrno>
#include <cstring>

namespace aw {

std::string TraceFile::open(const std::string& path) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) return "cannot write trace " + path + ": " + std::strerror(errno);
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return {};
}

void TraceFile::writeLine(std::string_view line) {
    if (!file_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF) failed_ = true;
}

std::string TraceFile::close() {
    if (!file_) return {};
    // fclose() writes out the buffer and can fail itself; standing first, it runs even when
    // failed_ is set.
    const bool bad = std::fclose(file_) != 0 || failed_;
    file_ = nullptr;
    return bad ? "cannot write trace " + path_ : std::string{};
}

}  // namespace aw
