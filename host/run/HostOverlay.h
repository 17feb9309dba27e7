#pragma once
// What Alt+H shows over the picture: where the show is and the host's state, then the host's keys
// (from the one table of them, HostKeys), until Alt+H again or a key of the show's (which the show
// then does not get).
#include <string>
#include <utility>
#include <vector>

#include "display/DisplayMachine.h"

namespace aw {

struct HostState {
    Scene scene;
    bool paused = false;
    bool fastForward = false;
    bool flashGuard = false;
    std::string look;  // "sharp", "crt", ...; empty where the host has no look (a terminal)
};

// The overlay's lines for a host (a keyhosts bit).
std::vector<std::string> hostOverlayLines(const HostState& state, unsigned host);

// Whether the overlay is up, and how a key or Alt+H ends it.
class HostOverlay {
public:
    bool shown() const { return shown_; }
    void toggle() { shown_ = !shown_; }
    // A key of the show's came: true when it only closed the overlay (the show does not get it).
    bool keyCloses() { return std::exchange(shown_, false); }

private:
    bool shown_ = false;
};

}  // namespace aw
