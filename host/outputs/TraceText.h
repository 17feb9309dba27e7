#pragma once
// The trace as text, one line per event: the name, each value after a space (integers in decimal,
// reals to nine significant digits, a point as its two coordinates, keys quoted, names as they
// are), then " -> " and the result if there is one: "drawEllipse 320 175.5 2.5 -1 0.300000012",
// "pollKey -> \"\\x1b\"", "pattern 1 Four Circles".
#include <string>
#include <string_view>

#include "display/TraceEvent.h"

namespace aw {

void appendTraceLine(std::string& out, const TraceEvent& event);
std::string traceLine(const TraceEvent& event);

// A keystroke string written as a double-quoted C escape: "", "a", "\x1b", "\x00H".
std::string quoteKey(std::string_view key);

// A sink that writes each event as one line of text.
class TraceTextSink : public TraceSink {
public:
    void record(const TraceEvent& event) final {
        line_.clear();
        appendTraceLine(line_, event);
        writeLine(line_);
    }

protected:
    virtual void writeLine(std::string_view line) = 0;

private:
    std::string line_;  // reused, so a line costs no allocation
};

}  // namespace aw
