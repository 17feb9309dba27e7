#include "host/terminal/TerminalKeys.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "host/options/KeyScript.h"
#include "host/run/HostKeys.h"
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

// A key with Alt held, as CSI 1;3C says it: the modifier parameter is 1 + the sum of Shift 1,
// Alt 2, Ctrl 4 (and Meta 8, which some terminals send for Alt).
bool altModifier(std::string_view params) {
    const std::size_t semi = params.find(';');
    if (semi == std::string_view::npos) return false;
    const int modifier = std::atoi(std::string(params.substr(semi + 1)).c_str()) - 1;
    return modifier > 0 && (modifier & (2 | 8)) != 0 && (modifier & 4) == 0;
}

// The pattern keys: Alt and Right, Left or Home.
HostControl altArrow(char final) {
    switch (final) {
        case 'C': return HostControl::nextPattern;
        case 'D': return HostControl::previousPattern;
        case 'H': return HostControl::firstPattern;
        default: return HostControl::none;
    }
}

// The host key of an 8-bit meta character (0x80 | letter, as a byte or as a Latin-1 character in
// UTF-8), or nullptr: a Latin-1 letter whose low seven bits are none of the host's letters is a
// typed letter.
const HostKey* metaKey(unsigned code) {
    if (code < 0x80 || code > 0xFF) return nullptr;
    return hostKeyForLetter(static_cast<char>(code & 0x7F));
}

bool continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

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
            const std::string_view params = std::string_view(pending_).substr(2, end - 2);
            if (const HostControl arrow = altArrow(pending_[end]); arrow != HostControl::none && altModifier(params)) {
                controls_.push_back(arrow);
            } else if (auto key = csiKey(params, pending_[end])) {
                out.push_back(*key);
            }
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
        if (pending_[1] == '\x1b') {
            // ESC and an arrow's own sequence: Alt and that arrow in terminals that send Alt as ESC.
            if (pending_.size() < 3) return false;
            if (pending_[2] == '[' || pending_[2] == 'O') {
                std::size_t end = 3;
                while (pending_[2] == '[' && end < pending_.size() && (pending_[end] < 0x40 || pending_[end] > 0x7e)) ++end;
                if (end >= pending_.size()) return false;
                const HostControl arrow = end == 3 ? altArrow(pending_[end]) : HostControl::none;
                if (arrow != HostControl::none) {
                    controls_.push_back(arrow);
                    pending_.erase(0, end + 1);
                    return true;
                }
            }
        }
        if (const HostKey* key = hostKeyForLetter(pending_[1])) {
            takeHostKey(*key);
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
    if (metaKey(lead)) {
        // An 8-bit meta byte, unless a UTF-8 character begins with it; alone, flush decides.
        if (pending_.size() < 2) return false;
        if (!continuation(pending_[1])) {
            takeHostKey(*metaKey(lead));
            pending_.erase(0, 1);
            return true;
        }
    }
    const int length = utf8Length(lead);
    if (static_cast<int>(pending_.size()) < length) return false;
    if (length == 2) {
        // The meta character in UTF-8 (U+0080 + letter): a UTF-8 terminal's 8-bit Alt.
        const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(pending_[1]) & 0x3Fu);
        if (const HostKey* key = metaKey(code)) {
            takeHostKey(*key);
            pending_.erase(0, 2);
            return true;
        }
    }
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

void TerminalKeyDecoder::takeHostKey(const HostKey& key) {
    // Alt+C (no CRT look here) and the window's keys give nothing at all.
    if ((key.hosts & keyhosts::terminal) && key.control != HostControl::none) controls_.push_back(key.control);
}

std::vector<HostControl> TerminalKeyDecoder::takeControls() { return std::exchange(controls_, {}); }

std::vector<std::string> TerminalKeyDecoder::flush() {
    std::vector<std::string> out;
    while (!pending_.empty()) {
        if (pending_[0] == '\x1b') {
            out.emplace_back(1, '\x1b');
            pending_.erase(0, 1);
        } else if (const HostKey* key = metaKey(static_cast<unsigned char>(pending_[0])); key && pending_.size() == 1) {
            takeHostKey(*key);  // an 8-bit meta byte with nothing after it
            pending_.clear();
        } else if (!takeOne(out)) {
            pending_.erase(0, 1);  // the rest of a cut-off UTF-8 character
        }
    }
    return out;
}

}  // namespace aw
