/*
 * Turns a snapshot of the host's state into overlay text: three status lines, a blank one, the
 * host's keys and a closing hint.
 */
#include "host/run/HostOverlay.h"

#include "host/run/HostKeys.h"
#include "patterns/PatternTable.h"

namespace aw {

namespace {
const char* onOff(bool on) { return on ? "on" : "off"; }
}  // namespace

std::vector<std::string> hostOverlayLines(const HostState& state, unsigned host) {
    std::vector<std::string> lines;
    const Scene& scene = state.scene;
    // A row below 1 is a scene outside the patterns, shown by name without a number.
    if (scene.row >= 1) {
        lines.push_back("pattern " + std::to_string(scene.row) + "/" + std::to_string(kPatternCount) + " " + scene.name);
    } else {
        lines.push_back(scene.name == "failure-page" ? "the failure page" : "the " + scene.name);
    }
    lines.push_back(std::string(state.paused ? "paused" : "running") + (state.fastForward ? ", fast forward" : ""));
    // An empty look drops out with its comma, leaving just "flash guard off", say.
    std::string look = state.look.empty() ? "" : "look " + state.look + ", ";
    lines.push_back(look + "flash guard " + onOff(state.flashGuard));
    lines.emplace_back();
    for (std::string& line : hostKeyLines(host)) lines.push_back(std::move(line));
    lines.push_back("any other key closes this");
    return lines;
}

}  // namespace aw
