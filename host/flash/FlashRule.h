#pragma once
// The one rule for flashing light, used by the analyser and the guard alike. A colour has a
// relative luminance (sRGB, each channel made linear, 0.2126 R + 0.7152 G + 0.0722 B) and a red
// value (max(0, (R - G - B) x 320) with linear channels, when red makes at least 0.8 of it; else
// 0). A transition is a change of one of them, one way, by the step: luminance by at least 0.1
// with the darker state below 0.8, the red value by more than 20. A flash is a pair of opposing
// transitions; more than 3 a second over the area is beyond the limit.
//
// Every colour a viewer sees is one of the 64 EGA colours, so a light's state fits a byte: how it
// last turned (not yet, up, down) and a colour (the extreme since that turn, or the first colour
// while it has not turned). Each step is then one lookup in a table.
#include <array>
#include <cstdint>

namespace aw {

inline constexpr double kLuminanceStep = 0.1;
inline constexpr double kDarkBelow = 0.8;
inline constexpr double kRedStep = 20.0;
inline constexpr double kRedShare = 0.8;
inline constexpr int kFlashesAllowed = 3;  // a second, general and red each

struct LightOf {
    double luminance = 0;
    double red = 0;
};
LightOf lightOfRgb(std::uint32_t rgb);  // 0xRRGGBB

enum class Channel : unsigned char { general, red };
inline constexpr int kChannels = 2;

// A light's state: bits 0-5 a colour, bits 6-7 its last turn.
using LightState = std::uint8_t;
enum class Turn : unsigned char { none = 0, up = 1, down = 2 };

inline constexpr LightState startState(int colour) { return static_cast<LightState>(colour & 63); }
inline constexpr Turn lastTurn(LightState state) { return static_cast<Turn>(state >> 6); }
// The turn a step made: the one its new state records, when that differs from the old one's.
inline constexpr Turn turnMade(LightState before, LightState after) {
    return ((before ^ after) & 0xC0) ? lastTurn(after) : Turn::none;
}

class TransitionRule {
public:
    // The state after a light in `state` shows `colour` (an EGA colour number, 0-63).
    LightState step(Channel channel, LightState state, int colour) const {
        return table_[static_cast<int>(channel)][state][colour & 63];
    }
    const std::array<std::array<LightState, 64>, 256>& table(Channel channel) const {
        return table_[static_cast<int>(channel)];
    }

private:
    friend const TransitionRule& transitionRule();
    TransitionRule();
    std::array<std::array<std::array<LightState, 64>, 256>, kChannels> table_{};
};

// The rule's tables, made once.
const TransitionRule& transitionRule();

}  // namespace aw
