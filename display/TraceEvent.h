#pragma once
// What the trace observes, as values: each outermost service call with its arguments and result,
// typed as the call has them, and the driver's own notes. A TraceSink receives each event as it
// happens; the trace file is one way of writing events down, as text.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "display/CostTable.h"

namespace aw {

struct TracePoint {
    float x, y;
    bool operator==(const TracePoint&) const = default;
};

// One argument or result of a call, or one field of a note.
struct TraceValue {
    enum class Kind : std::uint8_t {
        integer,  // an int: an attribute, index, count or error number
        real,     // a single-precision real, held exactly in a double
        point,    // a point as the call took it, integer or real
        key,      // a keystroke or a printed string: any bytes, written quoted
        name,     // a mode name, pattern name or message: written as it is
    };
    Kind kind = Kind::integer;
    long long integer = 0;
    double real = 0;
    TracePoint point{};
    std::string text;  // key, name

    void set(long long v) {
        kind = Kind::integer;
        integer = v;
    }
    void set(long v) { set(static_cast<long long>(v)); }
    void set(int v) { set(static_cast<long long>(v)); }
    void set(double v) {
        kind = Kind::real;
        real = v;
    }
    void set(float v) { set(static_cast<double>(v)); }
    void set(TracePoint p) {
        kind = Kind::point;
        point = p;
    }
    void set(const std::string& key) {
        kind = Kind::key;
        text.assign(key);
    }
    void set(const char* name) {
        kind = Kind::name;
        text.assign(name);
    }
};

// The driver's own notes, each named as the trace writes it.
#define AW_TRACE_NOTES(X) \
    X(pattern)            \
    X(error)              \
    X(endShow)

enum class TraceNote : std::uint8_t {
#define AW_NOTE_ENUMERATOR(name) name,
    AW_TRACE_NOTES(AW_NOTE_ENUMERATOR)
#undef AW_NOTE_ENUMERATOR
    count
};

inline constexpr std::array<const char*, static_cast<int>(TraceNote::count)> kTraceNoteNames = {
#define AW_NOTE_NAME(name) #name,
    AW_TRACE_NOTES(AW_NOTE_NAME)
#undef AW_NOTE_NAME
};

// A call (its operation, up to four arguments, perhaps a result) or a note (its kind and fields:
// a pattern's row and name, an error's number and message, nothing for the end of the show).
struct TraceEvent {
    static constexpr int kMaxValues = 4;
    enum class Kind : std::uint8_t { call, note };

    Kind kind = Kind::call;
    Op op = Op::count;
    TraceNote note = TraceNote::count;
    std::uint8_t valueCount = 0;
    bool hasResult = false;
    std::array<TraceValue, kMaxValues> values;
    TraceValue result;

    bool isCall(Op o) const { return kind == Kind::call && op == o; }
    bool isNote(TraceNote n) const { return kind == Kind::note && note == n; }
    std::string_view name() const {
        return kind == Kind::call ? opName(op) : std::string_view(kTraceNoteNames[static_cast<int>(note)]);
    }
    // The arguments of a call, the fields of a note.
    std::span<const TraceValue> args() const { return {values.data(), valueCount}; }

    void startCall(Op o) {
        kind = Kind::call;
        op = o;
        valueCount = 0;
        hasResult = false;
    }
    void startNote(TraceNote n) {
        kind = Kind::note;
        note = n;
        valueCount = 0;
        hasResult = false;
    }
    // The callers' argument lists are checked against kMaxValues where they are written.
    template <class T>
    void add(const T& v) {
        values[valueCount++].set(v);
    }
    template <class T>
    void add(const std::optional<T>& v) {
        if (v) add(*v);  // an argument left out is not written
    }
    template <class T>
    void setResult(const T& r) {
        result.set(r);
        hasResult = true;
    }
};

// Receives the trace. The event is valid only during the call; a sink that keeps it copies it.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void record(const TraceEvent& event) = 0;
};

}  // namespace aw
