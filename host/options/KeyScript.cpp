/*
 * Reads a key script into a list of keystrokes with optional delays. parseKeyScript cuts the text
 * at blanks, splits a time off an item at its '@', and has keystrokeForName turn the rest into the
 * one or two characters of the keystroke. The first bad item throws, so no partial list is
 * returned; a blank script gives an empty list.
 */
#include "host/options/KeyScript.h"

#include <array>
#include <cstdlib>

#include "host/options/DecimalNumber.h"
#include "host/options/PrintableText.h"

namespace aw {

namespace {

struct NamedKey {
    const char* name;
    char first;
    char second;  // 0 for a key with a character
};

// Built from a list of two characters because a plain C string would end at the leading 0.
std::string extended(int scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

constexpr std::array<NamedKey, 15> kNamedKeys = {{
    {"space", ' ', 0}, {"esc", 27, 0}, {"enter", 13, 0}, {"tab", 9, 0}, {"backspace", 8, 0},
    {"up", 0, 72}, {"down", 0, 80}, {"left", 0, 75}, {"right", 0, 77}, {"home", 0, 71},
    {"end", 0, 79}, {"pgup", 0, 73}, {"pgdn", 0, 81}, {"ins", 0, 82}, {"del", 0, 83},
}};
constexpr int kFunctionKeys = 12;  // f1 to f12

}  // namespace

std::optional<std::string> keystrokeForName(std::string_view name) {
    // Codes 33 to 126: a space is written as "space", and "f" alone is the letter.
    if (name.size() == 1 && name[0] > 32 && name[0] < 127) return std::string(name);
    for (const NamedKey& k : kNamedKeys) {
        if (name == k.name) return k.second ? extended(static_cast<unsigned char>(k.second)) : std::string(1, k.first);
    }
    if (name.size() >= 2 && name[0] == 'f') {
        const std::string digits(name.substr(1));
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2 && digits[0] != '0') {
            const int n = std::atoi(digits.c_str());
            // f1 gives 59 and f10 gives 68; f11 and f12 give 133 and 134, a separate run of codes.
            if (n >= 1 && n <= 10) return extended(58 + n);
            if (n > 10 && n <= kFunctionKeys) return extended(122 + n);  // f11 and f12
        }
    }
    return std::nullopt;
}

std::string keyNamesText() {
    std::string names;
    for (const NamedKey& k : kNamedKeys) names += std::string(k.name) + " ";
    return names + "f1 to f" + std::to_string(kFunctionKeys);
}

std::vector<ScriptKey> parseKeyScript(std::string_view script) {
    std::vector<ScriptKey> keys;
    std::size_t pos = 0;
    int itemNumber = 0;
    while (pos < script.size()) {
        if (script[pos] == ' ' || script[pos] == '\t' || script[pos] == '\n') {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < script.size() && script[pos] != ' ' && script[pos] != '\t' && script[pos] != '\n') ++pos;
        const std::string_view item = script.substr(start, pos - start);
        ++itemNumber;
        // Both numbers count from 1: in "a  esc@2" the second item is at column 4.
        const std::string where = "item " + std::to_string(itemNumber) + " (column " + std::to_string(start + 1) + ")";

        std::string_view name = item;
        std::optional<double> delay;
        // The search skips the first character so that '@' can be a key itself: "@@2" is '@' with
        // a delay of 2. In "a@1@2" the number is "1@2", which parseDecimal refuses.
        const std::size_t at = item.size() > 1 ? item.find('@', 1) : std::string_view::npos;
        if (at != std::string_view::npos) {
            name = item.substr(0, at);
            const std::string number(item.substr(at + 1));
            delay = parseDecimal(number);
            if (!delay || *delay > 1e7) {
                throw KeyScriptError("bad time \"" + printable(number) + "\" in key script " + where +
                                     ": expected decimal seconds from 0 to 10000000");
            }
        }
        auto stroke = keystrokeForName(name);
        if (!stroke) throw KeyScriptError("unknown key \"" + printable(name) + "\" in key script " + where);
        keys.push_back({*stroke, delay, std::string(item), itemNumber});
    }
    return keys;
}

}  // namespace aw
