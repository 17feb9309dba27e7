#pragma once
// Every service call goes through a CallScope: it charges the call's cost to emulated time and,
// when tracing is on, writes one trace line. Calls made from inside another call (a palette
// window setting its sixteen registers) cost time but are not written.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "display/CostTable.h"
#include "display/EmulatedTime.h"

namespace aw {

class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void writeLine(std::string_view line) = 0;
};

struct TracePoint {
    float x, y;
};

// A keystroke string written as a double-quoted C escape: "", "a", "\x1b", "\x00H".
std::string quoteKey(std::string_view key);

class CallMeter {
public:
    EmulatedTime& time() { return time_; }
    const EmulatedTime& time() const { return time_; }

    void setTraceSink(TraceSink* sink) { sink_ = sink; }
    TraceSink* traceSink() const { return sink_; }
    bool tracing() const { return sink_ != nullptr; }

    // A line of the driver's own (pattern headers, errors, the end of the show).
    void traceNote(std::string_view line) {
        if (sink_) sink_->writeLine(line);
    }

private:
    friend class CallScope;
    EmulatedTime time_;
    TraceSink* sink_ = nullptr;
    int depth_ = 0;
    std::string line_;  // the line of the call being traced
};

class CallScope {
public:
    // The fixed cost is charged as the call starts and the per-pixel cost as pixels are counted,
    // so nothing is charged on the way out of a failing call. The line being traced lives in the
    // meter (only the outermost call is traced), so an untraced call costs a few instructions.
    // The nesting depth only matters to tracing, so an untraced run never touches it.
    CallScope(CallMeter& meter, Op op) : meter_(meter), op_(op), watched_(meter.sink_ != nullptr) {
        if (watched_) [[unlikely]] {
            traced_ = meter_.depth_++ == 0;
            if (traced_) begin();
        }
        meter_.time_.advance(costOf(op).fixedNs);
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    ~CallScope() {
        if (watched_) [[unlikely]] {
            --meter_.depth_;
            if (traced_) end();
        }
    }

    bool traced() const { return traced_; }
    void addPixels(std::int64_t n) {
        if (n) meter_.time_.advance(costOf(op_).perPixelNs * n);
    }

    template <class... A>
    void args(const A&... a) {
        if (traced_) [[unlikely]] appendAll(a...);
    }
    template <class R>
    R result(R r) {
        if (traced_) [[unlikely]] appendResult(r);
        return r;
    }
    // A keystroke result, quoted.
    const std::string& keyResult(const std::string& key) {
        if (traced_) [[unlikely]] {
            meter_.line_ += " -> ";
            meter_.line_ += quoteKey(key);
        }
        return key;
    }

private:
    [[gnu::noinline]] void begin() { meter_.line_ = costOf(op_).name; }
    // Formatting stays out of the calls' fast path.
    template <class... A>
    [[gnu::noinline, gnu::cold]] void appendAll(const A&... a) {
        (append(a), ...);
    }
    template <class R>
    [[gnu::noinline, gnu::cold]] void appendResult(const R& r) {
        meter_.line_ += " ->";
        append(r);
    }
    [[gnu::noinline]] void end() { meter_.sink_->writeLine(meter_.line_); }

    void append(int v) { meter_.line_ += ' '; meter_.line_ += std::to_string(v); }
    void append(long v) { meter_.line_ += ' '; meter_.line_ += std::to_string(v); }
    void append(long long v) { meter_.line_ += ' '; meter_.line_ += std::to_string(v); }
    void append(short v) { append(static_cast<int>(v)); }
    void append(double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, " %.9g", v);
        meter_.line_ += buf;
    }
    void append(float v) { append(static_cast<double>(v)); }
    void append(const TracePoint& p) { append(p.x); append(p.y); }
    void append(const char* s) { meter_.line_ += ' '; meter_.line_ += s; }
    void append(const std::string& s) { meter_.line_ += ' '; meter_.line_ += quoteKey(s); }
    template <class T>
    void append(const std::optional<T>& v) {
        if (v) append(*v);
    }

    CallMeter& meter_;
    Op op_;
    bool watched_;  // a sink was set when the call began
    bool traced_ = false;
};

inline std::string quoteKey(std::string_view key) {
    std::string out = "\"";
    for (unsigned char ch : key) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch >= 32 && ch < 127) {
            out += static_cast<char>(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        }
    }
    out += '"';
    return out;
}

}  // namespace aw
