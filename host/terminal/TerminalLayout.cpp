/*
 * Works out, from the terminal's size and the screen mode, whether a frame is shown as text cells,
 * as a picture or as a notice, and which cells it takes. fitTerminal first asks rowsToDrop which
 * blank rows could make the text page short enough, and turns to the picture when the page still
 * does not fit. The functions keep no state, so equal arguments give equal layouts.
 */
#include "host/terminal/TerminalLayout.h"

#include <algorithm>
#include <bit>

namespace aw {

namespace {

// The largest w x h with w : h = 4 : 3 inside availW x availH.
void fit43(long availW, long availH, long& w, long& h) {
    // The tighter side decides: 640 x 384 pixels gives 1920 against 1536, so the height stays 384
    // and the width becomes 512.
    if (availW * 3 <= availH * 4) {
        w = availW;
        h = availW * 3 / 4;
    } else {
        h = availH;
        w = availH * 4 / 3;
    }
}

bool invisible(char ch) { return ch == ' ' || ch == '\0' || static_cast<unsigned char>(ch) == 0xFF; }

}  // namespace

std::uint32_t blankTextRows(const TextConsole& text) {
    std::uint32_t blank = 0;
    for (int r = 1; r <= TextConsole::kRows; ++r) {
        bool empty = true;
        for (int c = 1; c <= TextConsole::kMaxColumns && empty; ++c) empty = invisible(text.cell(r, c).ch);
        if (empty) blank |= 1u << (r - 1);
    }
    return blank;
}

std::uint32_t rowsToDrop(std::uint32_t blankRows, int count) {
    std::uint32_t dropped = 0;
    for (int n = 0; n < count; ++n) {
        int bestEnd = 0, bestLength = 0;
        for (int r = 1, length = 0; r <= TextConsole::kRows; ++r) {
            const bool open = (blankRows & ~dropped) & (1u << (r - 1));
            length = open ? length + 1 : 0;
            // The >= lets a later run win a tie and moves bestEnd along to the end of a growing
            // run: with rows 3, 10 and 11 blank, row 11 goes first, then row 10 rather than row 3.
            if (open && length >= bestLength) {
                bestLength = length;
                bestEnd = r;
            }
        }
        if (bestLength == 0) break;
        dropped |= 1u << (bestEnd - 1);
    }
    return dropped;
}

TerminalLayout fitTerminal(const TerminalSize& size, ScreenMode mode, TerminalCanvas canvas, int maxWidth,
                           int maxHeight, std::uint32_t blankRows) {
    TerminalLayout layout;
    const int lacking = std::max(0, TextConsole::kRows - size.rows);
    const std::uint32_t dropped = rowsToDrop(blankRows, lacking);
    const int pageRows = TextConsole::kRows - std::popcount(dropped);
    const bool textFits = size.columns >= TextConsole::kMaxColumns && pageRows <= size.rows;
    // On 80 x 24 a page without a blank row still needs 25 rows, so it becomes a picture; textOnly
    // has no other form and is cut at the right and bottom instead.
    if (canvas == TerminalCanvas::textOnly || (mode == ScreenMode::text80x25 && textFits)) {
        layout.kind = TerminalLayout::textCells;
        layout.columns = std::min(size.columns, TextConsole::kMaxColumns);
        layout.rows = std::min(size.rows, pageRows);
        layout.droppedRows = dropped;
        // The text-only terminal keeps the page at the top left, as it always has.
        if (canvas != TerminalCanvas::textOnly) {
            layout.column = 1 + (size.columns - layout.columns) / 2;
            layout.row = 1 + (size.rows - layout.rows) / 2;
        }
        return layout;
    }
    if (size.columns < kMinColumns || size.rows < kMinRows) return layout;  // the notice

    const bool known = size.cellWidth > 0 && size.cellHeight > 0;
    const long cw = known ? size.cellWidth : kAssumedCellWidth;
    const long ch = known ? size.cellHeight : kAssumedCellHeight;
    layout.kind = TerminalLayout::picture;
    long w = 0, h = 0;
    if (canvas == TerminalCanvas::symbols) {
        // Whole cells: w columns of cw pixels beside h rows of ch pixels, as near 4:3 as cells go.
        fit43(size.columns * cw, size.rows * ch, w, h);
        auto columnsFor = [&](int rows) { return static_cast<int>((rows * ch * 4 + cw * 3 / 2) / (cw * 3)); };
        // Rounding to whole cells can ask for a column too many: 20 x 24 cells of 8 x 16 pixels
        // give a height of 120 and so 8 rows, but 8 rows want 21 columns, and the loop goes down
        // to 7 rows and 19 columns.
        layout.rows = std::clamp(static_cast<int>((h + ch / 2) / ch), 1, size.rows);
        while (layout.rows > 1 && columnsFor(layout.rows) > size.columns) --layout.rows;
        layout.columns = std::clamp(columnsFor(layout.rows), 1, size.columns);
        layout.column = 1 + (size.columns - layout.columns) / 2;
        layout.row = 1 + (size.rows - layout.rows) / 2;
        return layout;
    }
    const long availW = maxWidth > 0 ? std::min<long>(size.columns * cw, maxWidth) : size.columns * cw;
    const long availH = maxHeight > 0 ? std::min<long>((size.rows - 1) * ch, maxHeight) : (size.rows - 1) * ch;
    fit43(availW, availH, w, h);
    layout.width = static_cast<int>(w);
    layout.height = static_cast<int>(h);
    // Part cells count as whole ones: 600 x 450 pixels in cells of 6 x 13 cover 100 columns and 35
    // rows.
    layout.columns = static_cast<int>((w + cw - 1) / cw);
    layout.rows = static_cast<int>((h + ch - 1) / ch);
    // Centred to the nearest cell boundary at or before the exact centre.
    layout.column = 1 + static_cast<int>((size.columns * cw - w) / 2 / cw);
    layout.row = 1 + static_cast<int>(((size.rows - 1) * ch - h) / 2 / ch);
    return layout;
}

}  // namespace aw
