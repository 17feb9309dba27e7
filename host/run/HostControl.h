#pragma once
// The host's own controls (Alt+Enter, Alt+P, Alt+F, Alt+S, Alt+G, the pattern keys, Alt+H), which
// the show never sees.
namespace aw {

enum class HostControl {
    none,
    fullscreen,
    pause,
    fastForward,
    screenshot,
    flashGuard,       // the flash guard on or off
    nextPattern,      // Alt+Right
    previousPattern,  // Alt+Left
    firstPattern,     // Alt+Home
    hostKeys,         // Alt+H: the host's keys and its state, over the picture
};

}  // namespace aw
