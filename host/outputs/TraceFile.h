#pragma once
// The trace written to a file, one line per call. A regular file is written under a temporary
// name beside it and renamed into place when the run is over, so a run that never got going, or
// whose trace failed, leaves the file that was there before as it was. A FIFO, a pipe or a device
// (/dev/stdout) is written straight through. A trace stops taking lines at its first failed write
// (a full disk, a reader gone) or when the next line would pass its size limit; the host then ends
// the run (see fault()).
#include <cstdint>
#include <string>
#include <string_view>

#include "host/outputs/PendingFile.h"
#include "host/outputs/TraceText.h"

namespace aw {

class TraceFile : public TraceTextSink {
public:
    TraceFile() = default;
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile() override;  // a trace that was not finished is removed

    // Whether `path` can take a trace; opens nothing. "" or the message.
    static std::string check(const std::string& path);
    // Starts the trace. Opening a FIFO waits for its reader; a signal ends the wait (the open then
    // fails with "Interrupted system call"). "" or the message.
    std::string open(const std::string& path, std::uint64_t limitBytes);
    bool isOpen() const { return fd_ >= 0; }

    void writeLine(std::string_view line) override;
    // Why the trace stopped taking lines, or "" while it takes them all.
    const std::string& fault() const { return fault_; }
    // Writes out what is left and gives the file its name. A trace whose write failed is removed
    // (it would be cut short); one that reached its limit is kept, whole lines up to there. A
    // failure of this last step shows in fault() too.
    void finish();

private:
    void flush();
    void fail(int error);

    PendingFile pending_;  // a regular file's temporary name
    bool direct_ = false;  // a FIFO, pipe or device, written as it is
    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    std::uint64_t limit_ = 0;
    std::uint64_t accepted_ = 0;  // bytes of the lines taken so far
    std::string fault_;
    bool writeFailed_ = false;
};

}  // namespace aw
