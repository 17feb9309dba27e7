#pragma once
// The trace of a test run kept as events, and the ways tests read it: by operation, by the
// numbers and strings of each event, by its result. A test writes what it expects with call()
// and note(); a failure prints events as trace lines.
#include <cstdio>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/TraceEvent.h"
#include "host/outputs/TraceText.h"

namespace aw {

// gtest prints an operation by its name (Op::count stands for a note in TraceRecorder::ops).
inline void PrintTo(Op op, std::ostream* os) { *os << (op == Op::count ? std::string_view("(note)") : opName(op)); }

namespace test {

// A value as the tests read it: a number (an integer, a real, one coordinate of a point) or a
// string (a key, a printed string, a mode or pattern name, a message).
using Value = std::variant<double, std::string>;

// One event: a call or a note, its values in order (a point as its two coordinates) and the
// result if the call returns one.
struct Event {
    TraceEvent::Kind kind = TraceEvent::Kind::call;
    Op op = Op::count;
    TraceNote note = TraceNote::count;
    std::vector<Value> values;
    std::optional<Value> result;

    bool operator==(const Event&) const = default;

    bool is(Op o) const { return kind == TraceEvent::Kind::call && op == o; }
    bool is(TraceNote n) const { return kind == TraceEvent::Kind::note && note == n; }

    // The values, all of them numbers ("drawLine 1 2 3 4 5" gives 1 2 3 4 5).
    std::vector<double> numbers() const {
        std::vector<double> out;
        for (std::size_t i = 0; i < values.size(); ++i) out.push_back(number(i));
        return out;
    }
    double number(std::size_t i) const { return get<double>(values, i); }
    const std::string& text(std::size_t i) const { return get<std::string>(values, i); }
    // A numeric result (random, readPixel, clockSeconds) and a key result (pollKey, waitKey).
    double numberResult() const { return getResult<double>(); }
    const std::string& keyResult() const { return getResult<std::string>(); }

    Event returns(Value r) const {
        Event e = *this;
        e.result = std::move(r);
        return e;
    }

private:
    template <class T>
    static const T& get(const std::vector<Value>& v, std::size_t i) {
        if (i >= v.size() || !std::holds_alternative<T>(v[i])) throw std::logic_error("no such value in the event");
        return std::get<T>(v[i]);
    }
    template <class T>
    const T& getResult() const {
        if (!result || !std::holds_alternative<T>(*result)) throw std::logic_error("no such result in the event");
        return std::get<T>(*result);
    }
};

inline Value valueOf(double v) { return v; }
inline Value valueOf(std::string s) { return s; }
inline Value valueOf(const char* s) { return std::string(s); }

// What a test expects: call(Op::drawLine, 0, 0, 20, 0, 1), call(Op::pollKey).returns(kEsc),
// note(TraceNote::pattern, 1, "Four Circles").
template <class... A>
Event call(Op op, const A&... values) {
    Event e;
    e.op = op;
    (e.values.push_back(valueOf(values)), ...);
    return e;
}
template <class... A>
Event note(TraceNote n, const A&... values) {
    Event e = call(Op::count, values...);
    e.kind = TraceEvent::Kind::note;
    e.note = n;
    return e;
}

inline void addValue(std::vector<Value>& out, const TraceValue& v) {
    switch (v.kind) {
        case TraceValue::Kind::integer: out.emplace_back(static_cast<double>(v.integer)); break;
        case TraceValue::Kind::real: out.emplace_back(v.real); break;
        case TraceValue::Kind::point:
            out.emplace_back(static_cast<double>(v.point.x));
            out.emplace_back(static_cast<double>(v.point.y));
            break;
        case TraceValue::Kind::key:
        case TraceValue::Kind::name: out.emplace_back(v.text); break;
    }
}

inline Event eventOf(const TraceEvent& t) {
    Event e;
    e.kind = t.kind;
    e.op = t.kind == TraceEvent::Kind::call ? t.op : Op::count;
    e.note = t.kind == TraceEvent::Kind::note ? t.note : TraceNote::count;
    for (const TraceValue& v : t.args()) addValue(e.values, v);
    if (t.hasResult) {
        std::vector<Value> r;
        addValue(r, t.result);
        e.result = r.front();
    }
    return e;
}

// An event written for a failure message, much as the trace writes it (every string quoted).
inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    auto put = [&os](const Value& v) {
        if (const double* d = std::get_if<double>(&v)) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.9g", *d);
            os << buf;
        } else {
            os << quoteKey(std::get<std::string>(v));
        }
    };
    os << (e.kind == TraceEvent::Kind::call ? opName(e.op) : std::string_view(kTraceNoteNames[static_cast<int>(e.note)]));
    for (const Value& v : e.values) os << ' ', put(v);
    if (e.result) os << " -> ", put(*e.result);
    return os;
}

// A sink that keeps the trace as the trace file writes it, one string a line.
class TraceLines : public TraceTextSink {
public:
    std::vector<std::string> lines;

private:
    void writeLine(std::string_view line) override { lines.emplace_back(line); }
};

// A sink that keeps every event of a run.
class TraceRecorder : public TraceSink {
public:
    std::vector<Event> trace;

    void record(const TraceEvent& event) override { trace.push_back(eventOf(event)); }

    int count(Op op) const { return countIf([op](const Event& e) { return e.is(op); }); }
    int count(TraceNote n) const { return countIf([n](const Event& e) { return e.is(n); }); }
    int count(const Event& expected) const { return countIf([&](const Event& e) { return e == expected; }); }
    int countIf(const std::function<bool(const Event&)>& match) const {
        int n = 0;
        for (const Event& e : trace) n += match(e);
        return n;
    }
    // The calls of one operation, in order.
    std::vector<Event> calls(Op op) const {
        std::vector<Event> out;
        for (const Event& e : trace)
            if (e.is(op)) out.push_back(e);
        return out;
    }
    // The operation of every event, in order (a note gives Op::count).
    std::vector<Op> ops() const {
        std::vector<Op> out;
        for (const Event& e : trace) out.push_back(e.op);
        return out;
    }
};

}  // namespace test
}  // namespace aw
