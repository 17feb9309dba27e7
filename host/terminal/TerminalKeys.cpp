#include "host/terminal/TerminalKeys.h"

#include <cstdlib>
#include <optional>

#include "host/KeyScript.h"
#include "host/common/TextKeys.h"

namespace aw {

namespace {

std::optional<std::string> named(const char* name) { return keystrokeForName(name); }

// The key of a CSI sequence: ESC [ parameters final.
std::optional<std::string> csiKey(std::string_view params, char final) {
    // A modifier parameter (ESC [ 1 ; 5 A for Ctrl+Up) does not change the key.
    const std::string_view first = params.substr(0, params.find(';'));
    switch (final) {
        case 'A': return named("up");
        case 'B': return named("down");
        case 'C': return named("right");
        case 'D': return named("left");
        case 'H': return named("home");
        case 'F': return named("end");
        case 'P': return named("f1");
        case 'Q': return named("f2");
        case 'R': return named("f3");
        case 'S': return named("f4");
        case '~': break;
        default: return std::nullopt;
    }
    switch (std::atoi(std::string(first).c_str())) {
        case 1: case 7: return named("home");
        case 2: return named("ins");
        case 3: return named("del");
        case 4: case 8: return named("end");
        case 5: return named("pgup");
        case 6: return named("pgdn");
        case 11: return named("f1");
        case 12: return named("f2");
        case 13: return named("f3");
        case 14: return named("f4");
        case 15: return named("f5");
        case 17: return named("f6");
        case 18: return named("f7");
        case 19: return named("f8");
        case 20: return named("f9");
        case 21: return named("f10");
        case 23: return named("f11");
        case 24: return named("f12");
        default: return std::nullopt;
    }
}

// ESC O final: the keypad and F1-F4 in the terminal's application mode.
std::optional<std::string> ss3Key(char final) {
    switch (final) {
        case 'A': return named("up");
        case 'B': return named("down");
        case 'C': return named("right");
        case 'D': return named("left");
        case 'H': return named("home");
        case 'F': return named("end");
        case 'M': return named("enter");
        case 'P': return named("f1");
        case 'Q': return named("f2");
        case 'R': return named("f3");
        case 'S': return named("f4");
        default: return std::nullopt;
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
        if (pending_[1] == 'O') {
            if (pending_.size() < 3) return false;
            if (auto key = ss3Key(pending_[2])) out.push_back(*key);
            pending_.erase(0, 3);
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
