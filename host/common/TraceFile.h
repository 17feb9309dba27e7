#pragma once
// The trace written to a file, one line per call.
#include <cstdio>
#include <string>
#include <string_view>

#include "display/CallMeter.h"

namespace aw {

class TraceFile : public TraceSink {
public:
    ~TraceFile() override { close(); }

    // Returns an error message, or an empty string when the file is open.
    std::string open(const std::string& path);
    void writeLine(std::string_view line) override;
    // Flushes and closes; returns an error message if anything failed to reach the file.
    std::string close();

private:
    FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace aw
