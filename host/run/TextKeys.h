#pragma once
// Typed text as the keystrokes of the old keyboard: one character each. Printable ASCII stands for
// itself, a Latin-1 letter (U+00A0-U+00FF) for its code, which the adapter's font draws; any other
// character has no key on that keyboard and gives nothing.
#include <string>
#include <string_view>
#include <vector>

namespace aw {

inline std::vector<std::string> keystrokesForText(std::string_view utf8) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + length > utf8.size()) break;
        unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if ((code >= 32 && code < 127) || (code >= 0xA0 && code <= 0xFF)) keys.emplace_back(1, static_cast<char>(code));
    }
    return keys;
}

}  // namespace aw
