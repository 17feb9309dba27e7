#pragma once
// Text that came from the user (a key name, an option's value, a path) as it may be shown on a
// terminal: control characters (C0, DEL, and C1 written as UTF-8) become \xNN, so an escape
// sequence in an argument is shown instead of obeyed. Everything else, UTF-8 included, stays.
#include <cstdio>
#include <string>
#include <string_view>

namespace aw {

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
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace aw
