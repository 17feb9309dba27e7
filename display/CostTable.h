#pragma once
// What each service call costs in emulated time: a fixed part plus a part per pixel written or
// read. These figures set the pace of the whole show; they model an adapter of the period driven
// by an interpreter, slow enough to watch each picture being built.
#include <array>
#include <cstdint>

namespace aw {

enum class Op : std::uint8_t {
    setScreenMode, clearScreen, setPixel, drawLine, drawLineTo, drawBox, drawEllipse, floodFill,
    readPixel, captureBlock, pasteBlock, setWorldWindow, clearWorldWindow, setPaletteEntry,
    resetPalette, setTextColour, locate, printText, printLine, printNumber, pollKey, waitKey,
    clockSeconds, seedRandom, random, loadPaletteSet, applyPaletteWindow, setWorkingEntry,
    pauseSeconds, count
};

struct OpCost {
    const char* name;     // as the trace writes it
    std::int64_t fixedNs;
    std::int64_t perPixelNs;
};

// The figures model an 8 MHz PC of the late 1980s with an EGA, running the show as compiled
// BASIC: every statement costs a few tenths of a millisecond; a line costs microseconds per pixel
// written through the EGA's planes; CIRCLE works out every point of its outline in floating
// point (tens of microseconds a pixel); PAINT reads back every pixel it visits; CLS in a graphics
// mode goes through the BIOS and takes about a second; a palette register written through the
// BIOS takes about a millisecond. With them every picture that finishes by itself is built in a
// few seconds to well under a minute, the show's finished drawings together take about three and
// a half minutes, and the palette animations run at about 50 window turns (Line Palette Cycle,
// Ripple Cycle) or 500 register changes (Starburst Flash) a second. `arcweavers --headless
// --report` prints the figures for each pattern.
inline constexpr std::array<OpCost, static_cast<int>(Op::count)> kCostTable = {{
    {"setScreenMode", 100'000'000, 0},
    {"clearScreen", 50'000'000, 5'200},
    {"setPixel", 300'000, 0},
    {"drawLine", 500'000, 4'500},
    {"drawLineTo", 500'000, 4'500},
    {"drawBox", 600'000, 4'500},
    {"drawEllipse", 3'000'000, 50'000},
    {"floodFill", 5'000'000, 12'000},
    {"readPixel", 250'000, 0},
    {"captureBlock", 2'000'000, 2'000},
    {"pasteBlock", 2'000'000, 2'000},
    {"setWorldWindow", 100'000, 0},
    {"clearWorldWindow", 100'000, 0},
    {"setPaletteEntry", 1'200'000, 0},
    {"resetPalette", 20'000'000, 0},
    {"setTextColour", 100'000, 0},
    {"locate", 100'000, 0},
    {"printText", 200'000, 2'000},
    {"printLine", 200'000, 2'000},
    {"printNumber", 250'000, 2'000},
    {"pollKey", 500'000, 0},
    {"waitKey", 500'000, 0},
    {"clockSeconds", 200'000, 0},
    {"seedRandom", 100'000, 0},
    {"random", 100'000, 0},
    {"loadPaletteSet", 300'000, 0},
    {"applyPaletteWindow", 200'000, 0},
    {"setWorkingEntry", 100'000, 0},
    {"pauseSeconds", 40'000, 0},
}};

constexpr const OpCost& costOf(Op op) { return kCostTable[static_cast<int>(op)]; }

}  // namespace aw
