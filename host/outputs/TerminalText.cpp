/*
 * Rewrites UTF-8 text for a terminal by walking it once: ASCII bytes are copied, longer sequences
 * are decoded and then either passed on as they are or replaced from a small table of ASCII
 * look-alikes. Which of the two applies depends on the locale's character set, looked up once and
 * kept when the caller names no encoding.
 */
#include "host/outputs/TerminalText.h"

#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <cstring>

namespace aw {

namespace {

struct AsciiLook {
    char32_t codePoint;
    const char* ascii;
};

// The marks the program's own texts use, as ASCII shows them.
constexpr AsciiLook kAsciiLooks[] = {
    {U'\u00A0', " "},  {U'\u00B0', " deg"}, {U'\u00D7', "x"},   {U'\u2010', "-"},  {U'\u2011', "-"},
    {U'\u2012', "-"},  {U'\u2013', "-"},    {U'\u2014', "-"},   {U'\u2015', "-"},  {U'\u2018', "'"},
    {U'\u2019', "'"},  {U'\u201C', "\""},   {U'\u201D', "\""},  {U'\u2026', "..."}, {U'\u2192', "->"},
    {U'\u2212', "-"},  {U'\u2264', "<="},   {U'\u2265', ">="},
};

const char* asciiLook(char32_t codePoint) {
    for (const AsciiLook& look : kAsciiLooks) {
        if (look.codePoint == codePoint) return look.ascii;
    }
    return "?";
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0.
std::size_t decode(std::string_view text, char32_t& codePoint) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || text.size() < length) return 0;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // E2 80 94 goes 0x2, 0x80, 0x2014, the long dash.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        value = value << 6 | (next & 0x3F);
    }
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a value spelled with more bytes than it needs (E0 80 AF would be a plain slash), one
    // past the end of Unicode, and the surrogates, which UTF-8 may not carry.
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

}  // namespace

TerminalEncoding encodingFromLocale() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because the next setlocale call may overwrite the string the first one returned.
    const std::string before = current ? current : "C";
    TerminalEncoding found = TerminalEncoding::ascii;
    // Null when the environment names a locale the system lacks; the answer then stays ascii.
    if (std::setlocale(LC_CTYPE, "")) {
        const char* codeset = nl_langinfo(CODESET);
        if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) {
            found = TerminalEncoding::utf8;
        }
    }
    std::setlocale(LC_CTYPE, before.c_str());
    return found;
}

TerminalEncoding terminalEncoding() {
    static const TerminalEncoding encoding = encodingFromLocale();
    return encoding;
}

std::string terminalText(std::string_view utf8, TerminalEncoding encoding) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out += utf8[i++];
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decode(utf8.substr(i), codePoint);
        // Only one byte is given up, so reading resumes at the very next one: E2 followed by "A"
        // comes out as "?A".
        if (length == 0) {
            out += '?';
            ++i;
            continue;
        }
        // A C1 control written as UTF-8 is still a control to a UTF-8 terminal.
        if (codePoint < 0xA0) out += '?';
        else if (encoding == TerminalEncoding::utf8) out.append(utf8.substr(i, length));
        else out += asciiLook(codePoint);
        i += length;
    }
    return out;
}

std::string terminalText(std::string_view utf8) { return terminalText(utf8, terminalEncoding()); }

}  // namespace aw
