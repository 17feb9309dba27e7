/*
 * Turns colours into light values and works out in advance the answer to every step of the
 * flashing rule. Each EGA colour is measured for luminance and red; the constructor then fills a
 * table indexed by channel, old state and new colour, so that step does no arithmetic on light.
 * The table is built on the first call of transitionRule and shared by its callers after that.
 */
#include "host/flash/FlashRule.h"

#include <algorithm>
#include <cmath>

#include "display/ScreenMode.h"

namespace aw {

namespace {

double linear(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The value a channel measures, and whether going from `low` to `high` (low below high) is a step.
double measure(Channel channel, const LightOf& light) {
    return channel == Channel::general ? light.luminance : light.red;
}
bool isStep(Channel channel, double low, double high) {
    // The two tests differ at the edge: a luminance change of exactly 0.1 counts, a red change of
    // exactly 20 does not.
    if (channel == Channel::general) return high - low >= kLuminanceStep && low < kDarkBelow;
    return high - low > kRedStep;
}

LightState stateOf(Turn turn, int colour) {
    return static_cast<LightState>((static_cast<int>(turn) << 6) | colour);
}

}  // namespace

LightOf lightOfRgb(std::uint32_t rgb) {
    const double r = linear((rgb >> 16) & 0xFF), g = linear((rgb >> 8) & 0xFF), b = linear(rgb & 0xFF);
    LightOf light;
    light.luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double sum = r + g + b;
    // Testing the sum first keeps black from dividing by zero; its red stays 0. Pure red,
    // 0xFF0000, has a share of 1 and gives 320.
    if (sum > 0 && r / sum >= kRedShare) light.red = std::max(0.0, (r - g - b) * 320.0);
    return light;
}

TransitionRule::TransitionRule() {
    std::array<LightOf, 64> lights{};
    for (int c = 0; c < 64; ++c) lights[c] = lightOfRgb(egaToRgb(c));
    for (int ch = 0; ch < kChannels; ++ch) {
        const Channel channel = static_cast<Channel>(ch);
        for (int state = 0; state < 256; ++state) {
            const Turn turn = lastTurn(static_cast<LightState>(state));
            const int kept = state & 63;
            const double ref = measure(channel, lights[kept]);
            for (int c = 0; c < 64; ++c) {
                const double v = measure(channel, lights[c]);
                // A colour that makes neither a turn nor a new extreme leaves the state as it was,
                // so small changes add up against the kept colour. Black, white, black takes the
                // general state from 0 to 127 to 128.
                LightState next = static_cast<LightState>(state);
                if (turn == Turn::none) {
                    // Not turned yet: a step either way from the first colour is the first turn.
                    if (v > ref && isStep(channel, ref, v)) next = stateOf(Turn::up, c);
                    else if (v < ref && isStep(channel, v, ref)) next = stateOf(Turn::down, c);
                } else if (turn == Turn::up) {
                    // Kept: the brightest since the turn up; a step down from it turns.
                    if (v > ref) next = stateOf(Turn::up, c);
                    else if (isStep(channel, v, ref)) next = stateOf(Turn::down, c);
                } else if (turn == Turn::down) {
                    if (v < ref) next = stateOf(Turn::down, c);
                    else if (isStep(channel, ref, v)) next = stateOf(Turn::up, c);
                }
                table_[ch][state][c] = next;
            }
        }
    }
}

const TransitionRule& transitionRule() {
    static const TransitionRule rule;
    return rule;
}

}  // namespace aw
