#pragma once
// The picture as character cells: each cell is split into 1 x 2, 2 x 2 or 2 x 3 parts, each part
// takes the screen pixel under its centre (the shared sampling rule), and the cell becomes the
// block or sextant symbol whose parts are lit, in the two colours the cell shows most (a third
// colour takes the nearer of the two). The colours are the palette's own, written as truecolor,
// or as the nearest of the 256 or of the 16 terminal colours. Only the cells that differ from
// what the terminal shows are written.
#include <cstdint>
#include <string>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/PictureSampling.h"
#include "host/terminal/TerminalProbe.h"

namespace aw {

struct SymbolCell {
    std::uint32_t glyph = ' ';
    std::uint32_t fg = 0, bg = 0;  // colour codes: 0xRRGGBB, or a terminal colour number
    bool operator==(const SymbolCell&) const = default;
};

class SymbolPicture {
public:
    SymbolPicture(ColourDepth colours, CellSplit split) : colours_(colours), split_(split) {}

    // The cells of the picture, columns x rows of them, row by row.
    const std::vector<SymbolCell>& cellsFor(const FrameView& frame, int columns, int rows);

    // Appends what brings the terminal's cells at (column, row) (from 1) to the picture: every
    // cell after forget() or a change of size, else only those that changed.
    void draw(const FrameView& frame, int column, int row, int columns, int rows, std::string& out);
    void forget() { shown_.clear(); }

    // The terminal colour code that shows an EGA colour, at a depth.
    static std::uint32_t colourCode(int ega, ColourDepth depth);
    // The escape sequence that sets the foreground and background to two colour codes.
    static void appendColours(std::string& out, ColourDepth depth, std::uint32_t fg, std::uint32_t bg, bool setFg);

private:
    ColourDepth colours_;
    CellSplit split_;
    SamplingGrid grid_;
    std::vector<SymbolCell> cells_, shown_;
    int shownColumn_ = 0, shownRow_ = 0, shownColumns_ = 0, shownRows_ = 0;
};

// The UTF-8 bytes of a code point.
void appendUtf8(std::string& out, std::uint32_t code);

}  // namespace aw
