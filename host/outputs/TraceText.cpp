/*
 * Builds the text of a trace event by appending to a string the caller owns: the name, the
 * arguments, then the result, each value formatted by its kind. Nothing here clears that string or
 * ends the line, so a caller that reuses one empties it first, and the newline is left to the
 * sink.
 */
#include "host/outputs/TraceText.h"

#include <charconv>
#include <cstdio>

namespace aw {

namespace {

void appendInteger(std::string& out, long long v) {
    // Room for the longest 64-bit value, a sign and 19 digits; to_chars adds no terminator, so the
    // end pointer sets the length.
    char buf[24];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

// As printf's %.9g: nine significant digits, enough to give back every single-precision value.
// The standard library of the web build has no floating-point to_chars; printf gives the same.
void appendReal(std::string& out, double v) {
    char buf[40];
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    // Nine digits turn the single-precision 0.3 into 0.300000012.
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9).ptr;
    out.append(buf, end);
#else
    const int n = std::snprintf(buf, sizeof buf, "%.9g", v);
    out.append(buf, static_cast<std::size_t>(n));
#endif
}

void appendKey(std::string& out, std::string_view key) {
    out += '"';
    // Unsigned, so that a byte such as 0xE9 is printed as \xe9 and not sign-extended to eight hex
    // digits.
    for (unsigned char ch : key) {
        // Quotes and backslashes are escaped so the closing quote stays unambiguous.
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
}

void appendValue(std::string& out, const TraceValue& v) {
    switch (v.kind) {
        case TraceValue::Kind::integer: appendInteger(out, v.integer); break;
        case TraceValue::Kind::real: appendReal(out, v.real); break;
        case TraceValue::Kind::point:
            appendReal(out, v.point.x);
            out += ' ';
            appendReal(out, v.point.y);
            break;
        case TraceValue::Kind::key: appendKey(out, v.text); break;
        case TraceValue::Kind::name: out += v.text; break;
    }
}

}  // namespace

void appendTraceLine(std::string& out, const TraceEvent& event) {
    out += event.name();
    for (const TraceValue& v : event.args()) {
        out += ' ';
        appendValue(out, v);
    }
    if (event.hasResult) {
        out += " -> ";
        appendValue(out, event.result);
    }
}

std::string traceLine(const TraceEvent& event) {
    std::string out;
    appendTraceLine(out, event);
    return out;
}

std::string quoteKey(std::string_view key) {
    std::string out;
    appendKey(out, key);
    return out;
}

}  // namespace aw
