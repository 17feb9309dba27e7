#pragma once
// Every service call goes through a CallScope: it charges the call's cost to emulated time and,
// when tracing is on, hands the sink one event. Calls made from inside another call (a palette
// window setting its sixteen registers) cost time but are not traced.
#include <cstdint>
#include <string>

#include "display/CostTable.h"
#include "display/EmulatedTime.h"
#include "display/TraceEvent.h"

namespace aw {

class CallMeter {
public:
    EmulatedTime& time() { return time_; }
    const EmulatedTime& time() const { return time_; }

    void setTraceSink(TraceSink* sink) { sink_ = sink; }
    TraceSink* traceSink() const { return sink_; }
    bool tracing() const { return sink_ != nullptr; }

    // A note of the driver's own: a pattern header (row, name), an error (number, message), the
    // end of the show.
    template <class... A>
    void traceNote(TraceNote note, const A&... fields) {
        static_assert(sizeof...(A) <= TraceEvent::kMaxValues);
        if (sink_) [[unlikely]] recordNote(note, fields...);
    }

private:
    friend class CallScope;
    template <class... A>
    [[gnu::noinline, gnu::cold]] void recordNote(TraceNote note, const A&... fields) {
        TraceEvent event;
        event.startNote(note);
        (event.add(fields), ...);
        sink_->record(event);
    }

    EmulatedTime time_;
    TraceSink* sink_ = nullptr;
    int depth_ = 0;
    TraceEvent event_;  // the call being traced, reused from call to call
};

class CallScope {
public:
    // The fixed cost is charged as the call starts and the per-pixel cost as pixels are counted,
    // so nothing is charged on the way out of a failing call. The event being traced lives in the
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

    void addPixels(std::int64_t n) {
        if (n) meter_.time_.advance(costOf(op_).perPixelNs * n);
    }

    // Arguments as the call has them: ints, reals, TracePoints, keys and printed strings
    // (std::string), mode names (const char*); an empty std::optional is left out.
    template <class... A>
    void args(const A&... a) {
        static_assert(sizeof...(A) <= TraceEvent::kMaxValues);
        if (traced_) [[unlikely]] addArgs(a...);
    }
    template <class R>
    R result(R r) {
        if (traced_) [[unlikely]] setResult(r);
        return r;
    }
    // A keystroke result.
    const std::string& keyResult(const std::string& key) {
        if (traced_) [[unlikely]] setResult(key);
        return key;
    }

private:
    [[gnu::noinline]] void begin() { meter_.event_.startCall(op_); }
    // Building the event stays out of the calls' fast path.
    template <class... A>
    [[gnu::noinline, gnu::cold]] void addArgs(const A&... a) {
        (meter_.event_.add(a), ...);
    }
    template <class R>
    [[gnu::noinline, gnu::cold]] void setResult(const R& r) {
        meter_.event_.setResult(r);
    }
    [[gnu::noinline]] void end() { meter_.sink_->record(meter_.event_); }

    CallMeter& meter_;
    Op op_;
    bool watched_;  // a sink was set when the call began
    bool traced_ = false;
};

// A service made of other service calls (a palette window is sixteen register writes). Its effect
// reaches every observer whole: deadlines that fall inside it wait until complete(), which the
// call reaches once its effect is in place; the host is then called with the time of the whole
// call charged, the same sum of costs as its parts. A failing call never reaches complete() and
// calls no host on the way out; the deadlines it held fall to the next charge.
class CompositeScope : private DeadlineHold, public CallScope {
public:
    CompositeScope(CallMeter& meter, Op op) : DeadlineHold(meter.time()), CallScope(meter, op) {}

    void complete() { release(); }
};

}  // namespace aw
