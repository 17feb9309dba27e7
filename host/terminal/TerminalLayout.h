#pragma once
// Where the picture goes in a terminal of a given size. Every mode is shown at the 4:3 shape of
// the old display, as the largest 4:3 picture that fits, centred: in pixels for the image
// protocols (kitty, sixel, iTerm2), which leave the bottom row free so that an image never scrolls
// the screen, and in whole cells for the symbols. A cell's shape comes from its size in pixels,
// or is taken as twice as tall as wide when the terminal does not tell it. The text mode is
// written as text cells when the terminal has 80 columns and, after leaving out as many of the
// page's blank rows as it lacks (never a row with text on it), rows enough: the usual 80 x 24
// shows a page of 25 rows with one blank row left out. A terminal too small for a useful picture
// gets a one-line notice instead.
#include <cstdint>

#include "display/ScreenMode.h"
#include "display/TextConsole.h"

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
    std::uint32_t droppedRows = 0;  // text cells: the page's rows left out, bit r - 1 for row r
    bool operator==(const TerminalLayout&) const = default;
};

// The smallest terminal that gets a picture.
constexpr int kMinColumns = 20, kMinRows = 8;
// The cell size taken when the terminal does not tell it.
constexpr int kAssumedCellWidth = 8, kAssumedCellHeight = 16;

// The text page's rows with nothing to see on them (spaces, whatever their colours), bit r - 1 for
// row r.
std::uint32_t blankTextRows(const TextConsole& text);

// Which `count` of the blank rows to leave out (fewer when there are not that many): one at a
// time, the last row of the longest run of blank rows, the lowest run of the longest, so that a
// single blank row between two paragraphs stays as long as a longer gap can give up a row, and a
// page printed from the top down keeps the rows it leaves out until text reaches them.
std::uint32_t rowsToDrop(std::uint32_t blankRows, int count);

// maxWidth, maxHeight: the largest image the terminal takes (0: no limit); blankRows: those of the
// text page (blankTextRows), which may be left out where the terminal has fewer than 25 rows.
TerminalLayout fitTerminal(const TerminalSize& size, ScreenMode mode, TerminalCanvas canvas, int maxWidth = 0,
                           int maxHeight = 0, std::uint32_t blankRows = 0);

}  // namespace aw
