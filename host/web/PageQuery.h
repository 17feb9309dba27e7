#pragma once
// The page's address parameters as the machine's options: ?start-time=3600&speed=2 means what
// --start-time 3600 --speed 2 means on the command line, checked by the same rules
// (?look=crt&look-set=glow=0.3 as --look crt --look-set glow=0.3).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "host/CommandLine.h"

namespace aw {

namespace detail {

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space, %XX a byte.
inline std::string decodeQueryPart(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace detail

// The parameters a page takes; the rest of the command line has no meaning there.
constexpr std::array<std::string_view, 5> kPageParameters = {"start-time", "speed", "without-mode", "look", "look-set"};

// query: the address's search part, with or without its leading '?'. Throws UsageError.
inline Options optionsFromQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string name = detail::decodeQueryPart(item.substr(0, eq));
        bool known = false;
        for (std::string_view p : kPageParameters) known = known || name == p;
        if (!known) {
            throw UsageError("unknown page parameter \"" + name + "\": expected start-time, speed, without-mode, look or look-set");
        }
        args.push_back("--" + name);
        args.push_back(eq == std::string_view::npos ? std::string{} : detail::decodeQueryPart(item.substr(eq + 1)));
    }
    return parseCommandLine(args);
}

}  // namespace aw
