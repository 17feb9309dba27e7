#pragma once
// The display modes of the emulated adapter and their fixed properties.
#include <array>
#include <cstdint>

namespace aw {

enum class ScreenMode : std::uint8_t {
    text80x25,
    cga320x200x4,
    ega320x200x16,
    ega640x350x16,
};

constexpr int kScreenModeCount = 4;

struct ModeInfo {
    const char* name;        // as the command line and the trace write it
    int width, height;       // pixels (the text mode is drawn at 640 x 350 with its font)
    int columns, rows;       // text grid
    int cellWidth, cellHeight;
    int topAttribute;        // the default attribute; higher values draw this one
    int topPaletteValue;     // highest value setPaletteEntry accepts
    bool standardColourValues;  // palette values are the 16 standard colours, not EGA numbers
    std::array<std::uint8_t, 16> defaultPalette;  // EGA colour numbers
    int aspectNumerator;     // default aspect is aspectNumerator / 256
    bool graphics;
};

namespace detail {
constexpr std::array<std::uint8_t, 16> kStandard16 = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr std::array<std::uint8_t, 16> kFourColour = {0, 59, 61, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<ModeInfo, kScreenModeCount> kModes = {{
    {"text", 640, 350, 80, 25, 8, 14, 15, 15, true, kStandard16, 187, false},
    {"320x200x4", 320, 200, 40, 25, 8, 8, 3, 15, true, kFourColour, 213, true},
    {"320x200x16", 320, 200, 40, 25, 8, 8, 15, 15, true, kStandard16, 213, true},
    {"640x350x16", 640, 350, 80, 25, 8, 14, 15, 63, false, kStandard16, 187, true},
}};
}  // namespace detail

// The standard 16 colours (text colours, and palette values of the 320 x 200 modes) as EGA numbers.
constexpr const std::array<std::uint8_t, 16>& standardColours() { return detail::kStandard16; }

constexpr const ModeInfo& modeInfo(ScreenMode m) { return detail::kModes[static_cast<int>(m)]; }

constexpr int kMaxWidth = 640;
constexpr int kMaxHeight = 350;

// EGA colour number (rgbRGB: bits 5-3 low-weight r g b, bits 2-0 high-weight R G B) to 0xRRGGBB.
constexpr std::uint32_t egaToRgb(int ega) {
    auto level = [ega](int hiBit, int loBit) -> std::uint32_t {
        return ((ega >> hiBit) & 1) * 0xAAu + ((ega >> loBit) & 1) * 0x55u;
    };
    return (level(2, 5) << 16) | (level(1, 4) << 8) | level(0, 3);
}

}  // namespace aw
