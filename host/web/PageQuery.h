#pragma once
// The page's address as the show's settings: ?start-time=3600&speed=2 means what --start-time
// 3600 --speed 2 means on the command line, checked by the same rules (?look=crt&look-set=glow=0.3
// as --look crt --look-set glow=0.3); ?pattern=N or #N starts
// the show at row N; ?keys= is a key script played into the page. A bad address is refused in the
// page's words, naming the parameter as written and what it may be.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/CommandLine.h"
#include "host/options/KeyScript.h"
#include "patterns/PatternTable.h"

namespace aw {

struct PageAddress {
    Options options;             // the machine's options
    std::optional<int> pattern;  // the row the show starts at
    std::vector<ScriptKey> keys;
};

namespace detail {

inline int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space (in the search part), %XX a byte.
inline std::string decodeAddressPart(std::string_view s, bool plusIsSpace = true) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+' && plusIsSpace) {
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

// Text as a message shows it: control characters escaped, since a NUL would end the text the
// page receives and others would not show.
inline std::string escaped(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// A part of the address as a message quotes it; a long one is cut short.
inline std::string quoted(std::string_view text) {
    constexpr std::size_t kLongest = 60;
    return "\"" + std::string(text.substr(0, kLongest)) + (text.size() > kLongest ? "...\"" : "\"");
}

struct PageParameter {
    std::string_view name;
    std::string_view what;     // "is not <what>"
    std::string_view allowed;  // "give <allowed>"
    bool list;                 // each one counts; otherwise the last one does
    bool flag = false;         // takes no value (?auto, ?loop)
};

inline const std::string& patternRange() {
    static const std::string range = "a number from 1 to " + std::to_string(kPatternCount);
    return range;
}

}  // namespace detail

// The parameters a page takes; the rest of the command line has no meaning there.
inline const std::array<detail::PageParameter, 11>& pageParameters() {
    static const std::array<detail::PageParameter, 11> parameters = {{
        {"start-time", "a start time", "seconds after midnight, from 0 to 86399.999 (3600 is 1 a.m.)", false},
        {"speed", "a speed", "a number from 0.25 to 64 (1 is the show's own pace), or max", false},
        {"without-mode", "a display mode the page can leave out", "320x200x4 or 640x350x16", true},
        {"look", "a look", "sharp, crt or crt-soft", false},
        {"look-set", "a setting of the CRT look", "NAME=VALUE with a name and range from the README's table of the look", true},
        {"auto", "a switch", "nothing (?auto plays the show by itself)", false, true},
        {"auto-hold", "a time to hold a picture", "seconds at a wait before autoplay's space bar, from 0 to 3600", false},
        {"auto-endless", "a time for a pattern that draws until a key",
         "seconds before autoplay's key, from 0.1 to 3600", false},
        {"loop", "a switch", "nothing (?loop starts the show again when it ends)", false, true},
        {"pattern", "a pattern of the show", detail::patternRange(), false},
        {"keys", "a key script",
         "keys separated by spaces, each a character or one of space esc enter tab backspace up down left right "
         "home end pgup pgdn ins del f1 to f12; a key pressed at the next wait, or KEY@T, T emulated seconds after "
         "the previous one",
         false},
    }};
    return parameters;
}

namespace detail {

[[noreturn]] inline void refuse(std::string_view written, const PageParameter& p, std::string_view why = {}) {
    std::string message = quoted(written) + " in the address is not " + std::string(p.what);
    if (!why.empty()) message += " (" + std::string(why) + ")";
    throw UsageError(escaped(message + ": give " + std::string(p.allowed) + "."));
}

inline int patternRow(std::string_view text, std::string_view written, const PageParameter& p) {
    const bool digits = !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits) refuse(written, p);
    const int row = std::stoi(std::string(text));
    if (row < 1 || row > kPatternCount) refuse(written, p);
    return row;
}

}  // namespace detail

// search: the address's search part ("?start-time=3600"), hash: its fragment ("#5"), each with
// or without its leading character. A parameter given twice counts once, as its last value
// (without-mode, a list, counts every time); the fragment comes after the search part, so #N
// wins over ?pattern=. Throws UsageError.
inline PageAddress pageAddressFrom(std::string_view search, std::string_view hash = {}) {
    using detail::PageParameter;
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    if (!hash.empty() && hash.front() == '#') hash.remove_prefix(1);
    const auto& parameters = pageParameters();
    const auto find = [&](std::string_view name) -> const PageParameter* {
        for (const PageParameter& p : parameters)
            if (p.name == name) return &p;
        return nullptr;
    };

    PageAddress address;
    std::vector<std::string> args;
    std::array<std::optional<std::string>, std::tuple_size_v<std::decay_t<decltype(parameters)>>> last;
    while (!search.empty()) {
        const std::size_t amp = search.find('&');
        const std::string_view item = search.substr(0, amp);
        search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        const std::string name = detail::decodeAddressPart(item.substr(0, eq));
        const std::string value =
            eq == std::string_view::npos ? std::string{} : detail::decodeAddressPart(item.substr(eq + 1));
        const PageParameter* p = find(name);
        if (!p) {
            std::string names;
            for (std::size_t i = 0; i < parameters.size(); ++i) {
                names += (i == 0 ? "" : i + 1 == parameters.size() ? " and " : ", ") + std::string(parameters[i].name);
            }
            throw UsageError(detail::escaped(detail::quoted(name) + " in the address is not something the page takes: " +
                                             "it takes " + names + ", and #N for a pattern."));
        }
        const std::string written = name + "=" + value;
        if (p->name == "pattern") {
            address.pattern = detail::patternRow(value, written, *p);
        } else if (p->name == "keys") {
            try {
                address.keys = parseKeyScript(value);
            } catch (const KeyScriptError& e) {
                detail::refuse(written, *p, e.what());
            }
        } else {
            // The machine's own options, checked one at a time by the command line's rules.
            if (p->flag && !value.empty()) detail::refuse(written, *p);
            try {
                // The autoplay times are checked as they would be with ?auto.
                if (!p->flag && name.rfind("auto-", 0) == 0) parseCommandLine({"--auto", "--" + name, value});
                else if (!p->flag) parseCommandLine({"--" + name, value});
            } catch (const UsageError&) {
                detail::refuse(written, *p);
            }
            if (p->list) {
                args.push_back("--" + name);
                args.push_back(value);
            } else {
                last[static_cast<std::size_t>(p - parameters.data())] = value;
            }
        }
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (!last[i]) continue;
        args.push_back("--" + std::string(parameters[i].name));
        if (!parameters[i].flag) args.push_back(*last[i]);
    }
    address.options = parseCommandLine(args);

    if (!hash.empty()) {
        const std::string row = detail::decodeAddressPart(hash, false);
        address.pattern = detail::patternRow(row, "#" + row, *find("pattern"));
    }
    return address;
}

}  // namespace aw
