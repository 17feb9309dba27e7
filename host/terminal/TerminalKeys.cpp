#include "host/terminal/TerminalKeys.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "host/options/KeyScript.h"
#include "host/run/TextKeys.h"

namespace aw {

namespace {

std::optional<std::string> named(const char* name) { return keystrokeForName(name); }

struct FinalKey {
    char final;
    const char* name;
};
struct NumberKey {
    int number;
    const char* name;
};

// The keys told by a sequence's final character, in both ESC [ and ESC O forms.
constexpr FinalKey kFinalKeys[] = {{'A', "up"},   {'B', "down"}, {'C', "right"}, {'D', "left"}, {'H', "home"},
                                   {'F', "end"},  {'P', "f1"},   {'Q', "f2"},    {'R', "f3"},   {'S', "f4"}};
// ESC [ number ~
constexpr NumberKey kNumberKeys[] = {{1, "home"}, {7, "home"}, {2, "ins"},  {3, "del"},  {4, "end"},  {8, "end"},
                                     {5, "pgup"}, {6, "pgdn"}, {11, "f1"},  {12, "f2"},  {13, "f3"},  {14, "f4"},
                                     {15, "f5"},  {17, "f6"},  {18, "f7"},  {19, "f8"},  {20, "f9"},  {21, "f10"},
                                     {23, "f11"}, {24, "f12"}};

std::optional<std::string> finalKey(char final) {
    for (const FinalKey& k : kFinalKeys)
        if (k.final == final) return named(k.name);
    return std::nullopt;
}

// The key of a CSI sequence: ESC [ parameters final. Parameters that start with ? > or = belong
// to the terminal's answers to a query (device attributes, graphics geometry), never to a key.
std::optional<std::string> csiKey(std::string_view params, char final) {
    if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=')) return std::nullopt;
    if (final != '~') return finalKey(final);
    // A modifier parameter (ESC [ 3 ; 5 ~ for Ctrl+Del) does not change the key.
    const int number = std::atoi(std::string(params.substr(0, params.find(';'))).c_str());
    for (const NumberKey& k : kNumberKeys)
        if (k.number == number) return named(k.name);
    return std::nullopt;
}

// ESC O final: the keypad and F1-F4 in the terminal's application mode.
std::optional<std::string> ss3Key(char final) {
    if (final == 'M') return named("enter");
    return finalKey(final);
}

// Alt and a letter: the host's controls in a terminal.
HostControl altControl(char letter) {
    switch (letter) {
        case 'p': return HostControl::pause;
        case 'f': return HostControl::fastForward;
        case 's': return HostControl::screenshot;
        default: return HostControl::none;
    }
}

int utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

bool TerminalKeyDecoder::takeOne(std::vector<std::string>& out) {
    const unsigned char lead = static_cast<unsigned char>(pending_[0]);
    if (lead == 0x1b) {
        if (pending_.size() < 2) return false;
        if (pending_[1] == '[' && pending_.size() >= 3 && pending_[2] == '[') {
            // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
            if (pending_.size() < 4) return false;
            const char final = pending_[3];
            if (final >= 'A' && final <= 'E') out.push_back(*keystrokeForName("f" + std::to_string(final - 'A' + 1)));
            pending_.erase(0, 4);
            return true;
        }
        if (pending_[1] == '[') {
            // Parameters and intermediates run up to a final byte in @ to ~.
            std::size_t end = 2;
            while (end < pending_.size() && (pending_[end] < 0x40 || pending_[end] > 0x7e)) ++end;
            if (end >= pending_.size()) return false;
            if (auto key = csiKey(std::string_view(pending_).substr(2, end - 2), pending_[end])) out.push_back(*key);
            pending_.erase(0, end + 1);
            return true;
        }
        if (pending_[1] == '_' && pending_.size() < 3) return false;
        if (pending_[1] == '_' && pending_[2] == 'G') {
            // kitty's answer to a graphics query, which may come late: ESC _ G ... ESC \.
            const std::size_t end = pending_.find("\x1b\\", 3);
            if (end == std::string::npos) return false;
            pending_.erase(0, end + 2);
            return true;
        }
        if (pending_[1] == ']') {
            // An OSC answer (another program's colour query, say), never a key: ESC ] ... BEL or ESC \.
            const std::size_t bell = pending_.find('\x07', 2), st = pending_.find("\x1b\\", 2);
            if (bell == std::string::npos && st == std::string::npos) return false;
            pending_.erase(0, bell < st ? bell + 1 : st + 2);
            return true;
        }
        if (pending_[1] == 'O') {
            if (pending_.size() < 3) return false;
            if (auto key = ss3Key(pending_[2])) out.push_back(*key);
            pending_.erase(0, 3);
            return true;
        }
        if (const HostControl control = altControl(pending_[1]); control != HostControl::none) {
            controls_.push_back(control);
            pending_.erase(0, 2);
            return true;
        }
        // ESC followed by anything else (Alt+key in many terminals): ESC, then that key.
        out.emplace_back(1, '\x1b');
        pending_.erase(0, 1);
        return true;
    }
    if (lead == 0x7f) {
        out.emplace_back(1, '\b');
        pending_.erase(0, 1);
        return true;
    }
    if (lead < 0x20) {
        out.emplace_back(1, static_cast<char>(lead));
        pending_.erase(0, 1);
        return true;
    }
    const int length = utf8Length(lead);
    if (static_cast<int>(pending_.size()) < length) return false;
    for (std::string& key : keystrokesForText(std::string_view(pending_).substr(0, length))) out.push_back(std::move(key));
    pending_.erase(0, length);
    return true;
}

std::vector<std::string> TerminalKeyDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<std::string> out;
    while (!pending_.empty() && takeOne(out)) {
    }
    return out;
}

std::vector<HostControl> TerminalKeyDecoder::takeControls() { return std::exchange(controls_, {}); }

std::vector<std::string> TerminalKeyDecoder::flush() {
    std::vector<std::string> out;
    while (!pending_.empty()) {
        if (pending_[0] == '\x1b') {
            out.emplace_back(1, '\x1b');
            pending_.erase(0, 1);
        } else if (!takeOne(out)) {
            pending_.erase(0, 1);  // the rest of a cut-off UTF-8 character
        }
    }
    return out;
}

}  // namespace aw
