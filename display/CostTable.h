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

inline constexpr std::array<OpCost, static_cast<int>(Op::count)> kCostTable = {{
    {"setScreenMode", 20'000'000, 0},
    {"clearScreen", 1'000'000, 10},
    {"setPixel", 120'000, 0},
    {"drawLine", 150'000, 800},
    {"drawLineTo", 150'000, 800},
    {"drawBox", 200'000, 800},
    {"drawEllipse", 400'000, 1'500},
    {"floodFill", 300'000, 1'200},
    {"readPixel", 100'000, 0},
    {"captureBlock", 500'000, 200},
    {"pasteBlock", 500'000, 200},
    {"setWorldWindow", 50'000, 0},
    {"clearWorldWindow", 50'000, 0},
    {"setPaletteEntry", 1'000'000, 0},
    {"resetPalette", 1'000'000, 0},
    {"setTextColour", 20'000, 0},
    {"locate", 30'000, 0},
    {"printText", 100'000, 300},
    {"printLine", 100'000, 300},
    {"printNumber", 150'000, 300},
    {"pollKey", 40'000, 0},
    {"waitKey", 40'000, 0},
    {"clockSeconds", 40'000, 0},
    {"seedRandom", 40'000, 0},
    {"random", 40'000, 0},
    {"loadPaletteSet", 100'000, 0},
    {"applyPaletteWindow", 100'000, 0},
    {"setWorkingEntry", 50'000, 0},
    {"pauseSeconds", 40'000, 0},
}};

constexpr const OpCost& costOf(Op op) { return kCostTable[static_cast<int>(op)]; }

}  // namespace aw
