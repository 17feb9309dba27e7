#pragma once
// The trace written to a file as text, one line per event.
#include <cstdio>
#include <string>
#include <string_view>

#include "display/TraceText.h"

namespace aw {

class TraceFile : public TraceTextSink {
public:
    ~TraceFile() override { close(); }

    // Returns an error message, or an empty string when the file is open.
    std::string open(const std::string& path);
    // Flushes and closes; returns an error message if anything failed to reach the file.
    std::string close();

private:
    void writeLine(std::string_view line) override;

    FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};

}  // namespace aw
