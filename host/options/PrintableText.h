#pragma once
// Text that came from the user (a key name, an option's value, a path) as it may be shown on a
// terminal or a page: control characters (C0 with NUL, DEL, and C1 written as UTF-8) and the
// characters that turn text's direction (U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) become
// \xNN, byte by byte, so an escape sequence in an argument is shown instead of obeyed and no
// message reads in another order than it was written. Everything else, UTF-8 included, stays.
// (A message is built of escaped parts: it never holds a NUL, which would end it as a C string.)
#include <cstdio>
#include <string>
#include <string_view>

namespace aw {

// The bytes after E2 of a direction mark, embedding, override or isolate, as UTF-8 writes them.
inline bool turnsDirection(unsigned char second, unsigned char third) {
    return (second == 0x80 && (third == 0x8e || third == 0x8f || (third >= 0xaa && third <= 0xae))) ||
           (second == 0x81 && third >= 0xa6 && third <= 0xa9);
}

inline std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02x", c);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            escape(c);
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            escape(c);
            escape(static_cast<unsigned char>(text[++i]));
        } else if (c == 0xe2 && i + 2 < text.size() &&
                   turnsDirection(static_cast<unsigned char>(text[i + 1]), static_cast<unsigned char>(text[i + 2]))) {
            for (int k = 0; k < 3; ++k) escape(static_cast<unsigned char>(text[i + k]));
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace aw
