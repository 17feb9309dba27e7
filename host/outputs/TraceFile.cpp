/*
 * Collects trace lines in a buffer and writes them out in blocks, either to a pending file that
 * gets its name at the end or straight to a special file. The order is open, lines, finish;
 * without finish, lines still in the buffer are lost. A reached limit and a failed write both set
 * the fault and stop new lines, but only the failed write costs a pending trace its file.
 */
#include "host/outputs/TraceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/outputs/OutputPath.h"

namespace aw {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

// The shared file messages ("cannot write PATH: why") with the output named.
std::string asTraceMessage(std::string message) {
    const std::string prefix = "cannot write ";
    if (message.rfind(prefix, 0) == 0) message.insert(prefix.size(), "trace ");
    return message;
}

}  // namespace

TraceFile::~TraceFile() {
    // Only a descriptor opened here is closed here; the other kind was borrowed from pending_.
    if (direct_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // pending_ removes an unfinished temporary file by itself.
}

std::string TraceFile::check(const std::string& path) {
    return asTraceMessage(checkOutputFile(resolveOutput(path), /*specialAllowed=*/true));
}

std::string TraceFile::open(const std::string& path, std::uint64_t limitBytes) {
    path_ = path;
    limit_ = limitBytes;
    const OutputTarget target = resolveOutput(path);
    if (target.kind == OutputTarget::Kind::special) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) return "cannot write trace " + path + ": " + std::strerror(errno);
        direct_ = true;
    } else {
        if (auto e = pending_.create(path, PendingFile::Link::follow); !e.empty()) return asTraceMessage(e);
        fd_ = pending_.fd();
    }
    buffer_.reserve(kBufferBytes + 4096);
    return {};
}

void TraceFile::fail(int error) {
    // The first failed write is the reason; it outranks a limit reached before it.
    if (!writeFailed_) fault_ = "cannot write trace " + path_ + ": " + std::strerror(error);
    writeFailed_ = true;
}

void TraceFile::writeLine(std::string_view line) {
    if (fd_ < 0 || !fault_.empty()) return;
    // The 1 is the newline. With a limit of 10, two lines of four characters fit exactly and a
    // third sets the fault; later lines are refused even if shorter, so the file has no gaps.
    if (accepted_ + line.size() + 1 > limit_) {
        fault_ = "the trace " + path_ + " reached its limit of " + std::to_string(limit_) + " bytes (--trace-limit)";
        return;
    }
    accepted_ += line.size() + 1;
    buffer_ += line;
    buffer_ += '\n';
    if (buffer_.size() >= kBufferBytes) flush();
}

void TraceFile::flush() {
    std::size_t done = 0;
    // A write may take only part of the block, so the loop goes on from where it stopped.
    while (done < buffer_.size() && !writeFailed_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a full disk; otherwise the loop could spin forever.
        if (n <= 0) fail(n < 0 ? errno : ENOSPC);
        else done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
}

void TraceFile::finish() {
    if (fd_ < 0) return;
    // At the limit writeFailed_ is still false, so the lines accepted before it are written out.
    if (!writeFailed_) flush();
    if (direct_) {
        if (::close(fd_) != 0 && !writeFailed_) fail(errno);
        fd_ = -1;
        return;
    }
    fd_ = -1;
    if (writeFailed_) {
        pending_.discard();
    } else if (auto e = pending_.commit(); !e.empty()) {
        pending_.discard();
        fault_ = asTraceMessage(e);
        writeFailed_ = true;
    }
}

}  // namespace aw
