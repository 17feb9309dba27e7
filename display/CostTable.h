#pragma once
// The service calls: each one's name, as the trace writes it, and what it costs in emulated time,
// a fixed part plus a part per pixel written or read. The one list below makes both the Op enum
// and the table, so the two cannot drift apart. These figures set the pace of the whole show;
// they model an adapter of the period driven by an interpreter, slow enough to watch each picture
// being built.
#include <array>
#include <cstdint>
#include <string_view>

namespace aw {

// The figures model an 8 MHz PC of the late 1980s with an EGA, running the show as compiled
// BASIC: every statement costs a few tenths of a millisecond; a line costs microseconds per pixel
// written through the EGA's planes; CIRCLE works out every point of its outline in floating
// point (tens of microseconds a pixel); PAINT reads back every pixel it visits; CLS in a graphics
// mode clears the planes at once, in under 0.2 s, so that a key at a gate has the next picture
// drawing at once; a palette register written through the BIOS takes about a millisecond. With
// them every picture that finishes by itself is built in under a second to well under a minute,
// the show's finished drawings together take a little over three minutes, and the palette animations run at about 50 window turns (Line Palette Cycle,
// Ripple Cycle) or 500 register changes (Starburst Flash) a second. `arcweavers --headless
// --report` prints the figures for each pattern.
//
// X(name, fixed ns, ns per pixel)
#define AW_SERVICE_OPS(X)                  \
    X(setScreenMode, 100'000'000, 0)       \
    X(clearScreen, 40'000'000, 700)        \
    X(setPixel, 300'000, 0)                \
    X(drawLine, 500'000, 4'500)            \
    X(drawLineTo, 500'000, 4'500)          \
    X(drawBox, 600'000, 4'500)             \
    X(drawEllipse, 3'000'000, 50'000)      \
    X(floodFill, 5'000'000, 12'000)        \
    X(readPixel, 250'000, 0)               \
    X(captureBlock, 2'000'000, 2'000)      \
    X(pasteBlock, 2'000'000, 2'000)        \
    X(setWorldWindow, 100'000, 0)          \
    X(clearWorldWindow, 100'000, 0)        \
    X(setPaletteEntry, 1'200'000, 0)       \
    X(resetPalette, 20'000'000, 0)         \
    X(setTextColour, 100'000, 0)           \
    X(locate, 100'000, 0)                  \
    X(printText, 200'000, 2'000)           \
    X(printLine, 200'000, 2'000)           \
    X(printNumber, 250'000, 2'000)         \
    X(pollKey, 500'000, 0)                 \
    X(waitKey, 500'000, 0)                 \
    X(clockSeconds, 200'000, 0)            \
    X(seedRandom, 100'000, 0)              \
    X(random, 100'000, 0)                  \
    X(loadPaletteSet, 300'000, 0)          \
    X(applyPaletteWindow, 200'000, 0)      \
    X(setWorkingEntry, 100'000, 0)         \
    X(pauseSeconds, 40'000, 0)

enum class Op : std::uint8_t {
#define AW_OP_ENUMERATOR(name, fixedNs, perPixelNs) name,
    AW_SERVICE_OPS(AW_OP_ENUMERATOR)
#undef AW_OP_ENUMERATOR
    count
};

struct OpCost {
    const char* name;  // as the trace writes it
    std::int64_t fixedNs;
    std::int64_t perPixelNs;
};

inline constexpr std::array<OpCost, static_cast<int>(Op::count)> kCostTable = {{
#define AW_OP_ROW(name, fixedNs, perPixelNs) {#name, fixedNs, perPixelNs},
    AW_SERVICE_OPS(AW_OP_ROW)
#undef AW_OP_ROW
}};

constexpr const OpCost& costOf(Op op) { return kCostTable[static_cast<int>(op)]; }
constexpr std::string_view opName(Op op) { return costOf(op).name; }

}  // namespace aw
