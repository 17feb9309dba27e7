/*
 * Turns the two text parts of a page address into one Options value. The search part is cut into
 * items; each is decoded, looked up in the option table and checked, and the accepted values
 * gather in a GivenOptions that builds the result. The fragment is read last and written straight
 * into that result. A bad value ends the work with a UsageError that quotes what was written.
 */
#include "host/options/PageAddress.h"

#include <algorithm>
#include <string>

#include "host/options/CommandLine.h"
#include "host/options/GivenOptions.h"
#include "host/options/OptionTexts.h"
#include "host/options/PrintableText.h"

namespace aw {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: '+' is a space (in the search part), %XX a byte.
std::string decodeAddressPart(std::string_view s, bool plusIsSpace = true) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+' && plusIsSpace) {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // Two hex digits must follow the sign: %41 gives 4 * 16 + 1 = 65, the letter A, while
            // a "%4" at the end or a "%zz" stays as written.
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A part of the address as a message quotes it; a long one is cut short (at a character's start).
std::string quoted(std::string_view text) {
    constexpr std::size_t kLongest = 60;
    // The cut steps back while it points at a UTF-8 continuation byte: with a three-byte character
    // at bytes 59 to 61, keep goes from 60 to 59 and the whole character is left out.
    std::size_t keep = std::min(text.size(), kLongest);
    while (keep > 0 && keep < text.size() && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
    return "\"" + std::string(text.substr(0, keep)) + (keep < text.size() ? "...\"" : "\"");
}

// A message shows control characters escaped: a NUL would end the text the page receives, and
// others would not show.
[[noreturn]] void refuse(std::string_view written, const OptionRow& row, std::string_view why = {}) {
    std::string message = quoted(written) + " in the address is not " + std::string(row.page.what);
    if (!why.empty()) message += " (" + std::string(why) + ")";
    throw UsageError(printable(message + ": give " + optionText(row, row.page.give) + "."));
}

// An option that the table does not give the page returns null just as an unknown name does, so
// pageOptions leaves it aside instead of refusing it.
const OptionRow* pageParameter(std::string_view name) {
    const OptionRow* row = name.empty() ? nullptr : findOption("--" + std::string(name));
    return row && (row->hosts & hosts::page) ? row : nullptr;
}

OptionValue checked(const OptionRow& row, const std::string& value, std::string_view written) {
    if (row.kind == ValueKind::flag) {
        // A bare name and a name ending in '=' both arrive here as an empty value; a flag with any
        // text is refused.
        if (!value.empty()) refuse(written, row);
        return {};
    }
    try {
        return parseOptionValue(row, value);
    } catch (const BadValue& bad) {
        refuse(written, row, whyIsTheWholeMessage(row.kind) ? bad.why : "");
    }
}

}  // namespace

Options pageOptions(std::string_view search, std::string_view hash, std::vector<std::string>* ignored) {
    if (!search.empty() && search.front() == '?') search.remove_prefix(1);
    if (!hash.empty() && hash.front() == '#') hash.remove_prefix(1);

    GivenOptions given;
    while (!search.empty()) {
        const std::size_t amp = search.find('&');
        const std::string_view item = search.substr(0, amp);
        search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        // Splitting comes before decoding, so an encoded & or = stays part of its text. Only the
        // first = divides: look-set=glow=0.3 has the value glow=0.3.
        const std::string name = decodeAddressPart(item.substr(0, eq));
        const std::string value = eq == std::string_view::npos ? std::string{} : decodeAddressPart(item.substr(eq + 1));
        const OptionRow* row = pageParameter(name);
        if (!row) {
            if (ignored && std::find(ignored->begin(), ignored->end(), name) == ignored->end()) ignored->push_back(name);
            continue;
        }
        OptionValue v = checked(*row, value, name + "=" + value);
        if (row->oncePer.empty()) {
            given.put(*row, std::move(v));
        } else {
            try {
                // A UsageError from the claim is replaced by one that speaks of the address, and
                // add is then not reached.
                given.claimValue(*row, value);
            } catch (const UsageError&) {
                throw UsageError(printable(quoted(name + "=" + value) + " in the address gives its " +
                                           std::string(row->oncePer) + " a second time: give each " +
                                           std::string(row->oncePer) + " once."));
            }
            given.add(*row, std::move(v));
        }
    }

    Options options = given.options(hosts::page);
    if (!hash.empty()) {
        // In the fragment a '+' stays a plus sign.
        const std::string row = decodeAddressPart(hash, false);
        options.pattern = static_cast<int>(checked(optionRow("--pattern"), row, "#" + row).number);
    }
    return options;
}

}  // namespace aw
