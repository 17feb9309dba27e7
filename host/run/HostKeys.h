#pragma once
// The host's own keys, which the show never sees: one table of what each does and which hosts take
// it, from which the Alt+H overlay's lines come, and the letters a terminal sends after ESC (or as
// a meta byte) for them.
#include <string>
#include <string_view>
#include <vector>

#include "host/run/HostControl.h"

namespace aw {

namespace keyhosts {
inline constexpr unsigned window = 1, terminal = 2;
}  // namespace keyhosts

struct HostKey {
    HostControl control;     // none for Alt+C, which the window handles on its own
    std::string_view key;    // "Alt+P"
    std::string_view does;   // "pause", short enough for the overlay's 40 columns
    unsigned hosts;          // keyhosts bits: where the key does something
    char letter;             // the letter Alt goes with in a terminal, or 0 for none (Enter, the arrows)
};

inline constexpr HostKey kHostKeys[] = {
    {HostControl::pause, "Alt+P", "pause and resume", keyhosts::window | keyhosts::terminal, 'p'},
    {HostControl::fastForward, "Alt+F", "fast forward (x8)", keyhosts::window | keyhosts::terminal, 'f'},
    {HostControl::screenshot, "Alt+S", "screenshot", keyhosts::window | keyhosts::terminal, 's'},
    {HostControl::none, "Alt+C", "the CRT look", keyhosts::window, 'c'},
    {HostControl::flashGuard, "Alt+G", "the flash guard", keyhosts::window | keyhosts::terminal, 'g'},
    {HostControl::nextPattern, "Alt+Right", "the next pattern", keyhosts::window | keyhosts::terminal, 0},
    {HostControl::previousPattern, "Alt+Left", "the pattern before", keyhosts::window | keyhosts::terminal, 0},
    {HostControl::firstPattern, "Alt+Home", "the first pattern", keyhosts::window | keyhosts::terminal, 0},
    {HostControl::hostKeys, "Alt+H", "these keys", keyhosts::window | keyhosts::terminal, 'h'},
    {HostControl::fullscreen, "Alt+Enter", "full screen", keyhosts::window, 0},
};

// The key a terminal's Alt+letter is, if the host keeps that letter (whether or not the terminal
// host does anything with it); nullptr otherwise.
const HostKey* hostKeyForLetter(char letter);

// The overlay's lines of keys for a host (keyhosts bit): "Alt+P      pause and resume".
std::vector<std::string> hostKeyLines(unsigned host);

}  // namespace aw
