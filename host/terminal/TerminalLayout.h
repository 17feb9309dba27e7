#pragma once
// Where the picture goes in a terminal of a given size. Every mode is shown at the 4:3 shape of
// the old display, as the largest 4:3 picture that fits, centred: in pixels for the image
// protocols (kitty, sixel, iTerm2), which leave the bottom row free so that an image never scrolls
// the screen, and in whole cells for the symbols. A cell's shape comes from its size in pixels,
// or is taken as twice as tall as wide when the terminal does not tell it. The text mode is
// written as text cells when 80 x 25 of them fit; a terminal too small for a useful picture gets a
// one-line notice instead.
#include "display/ScreenMode.h"

namespace aw {

struct TerminalSize {
    int columns = 80, rows = 25;
    int cellWidth = 0, cellHeight = 0;  // pixels, 0 when unknown
};

// What the terminal draws with: images in pixels, symbols in cells, or the text mode alone.
enum class TerminalCanvas { pixels, symbols, textOnly };

struct TerminalLayout {
    enum Kind { textCells, picture, notice } kind = notice;
    int column = 1, row = 1;      // the top-left cell, from 1
    int columns = 0, rows = 0;    // the cells it covers
    int width = 0, height = 0;    // the picture's pixels (image protocols only)
    bool operator==(const TerminalLayout&) const = default;
};

// The smallest terminal that gets a picture.
constexpr int kMinColumns = 20, kMinRows = 8;
// The cell size taken when the terminal does not tell it.
constexpr int kAssumedCellWidth = 8, kAssumedCellHeight = 16;

// maxWidth, maxHeight: the largest image the terminal takes (0: no limit).
TerminalLayout fitTerminal(const TerminalSize& size, ScreenMode mode, TerminalCanvas canvas, int maxWidth = 0,
                           int maxHeight = 0);

}  // namespace aw
