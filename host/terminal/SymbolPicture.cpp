/*
 * Draws a frame as block symbols in character cells. The frame is sampled at two, four or six
 * parts per cell, each cell is reduced to two colours and a mask of lit parts, and the mask picks
 * the symbol. The resulting cells are compared with those written before, and only the differences
 * become cursor moves, colour changes and UTF-8 text. That comparison holds only while nobody else
 * writes over the picture; after a clear, the caller must call forget() before drawing again.
 */
#include "host/terminal/SymbolPicture.h"

#include <array>
#include <charconv>

namespace aw {

namespace {

// One way of cutting a cell, with the function that turns its mask into a code point. The mask has
// across * down bits.
struct Split {
    int across, down;
    // The symbol for each set of lit parts; bit i is part i, row by row from the top left.
    std::uint32_t (*glyph)(unsigned mask);
};

// Bit 0 is the upper half and bit 1 the lower, so the mask must be below 4.
std::uint32_t halfGlyph(unsigned mask) {
    constexpr std::uint32_t kGlyphs[4] = {' ', 0x2580, 0x2584, 0x2588};
    return kGlyphs[mask];
}

// Bits 0 to 3 are upper left, upper right, lower left and lower right. Mask 6, for example, lights
// the upper right and lower left and gives the diagonal 0x259E.
std::uint32_t quadrantGlyph(unsigned mask) {
    constexpr std::uint32_t kGlyphs[16] = {' ',    0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
                                           0x2597, 0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588};
    return kGlyphs[mask];
}

// The legacy computing block holds the sextants in the order of their masks, without the four
// that exist elsewhere: none lit, the left column (a left half), the right column, all lit.
std::uint32_t sextantGlyph(unsigned mask) {
    if (mask == 0) return ' ';
    // 21 is 1 + 4 + 16, the three left parts; 42 is 2 + 8 + 32, the three right ones.
    if (mask == 21) return 0x258C;
    if (mask == 42) return 0x2590;
    if (mask == 63) return 0x2588;
    // The empty mask and the two columns take no place in the block, so each one passed shifts the
    // code down by one: mask 1 gives 0x1FB00, mask 22 gives 0x1FB14 and mask 62 gives 0x1FB3B.
    return 0x1FB00 + mask - 1 - (mask > 21) - (mask > 42);
}

// Indexed by the numeric value of CellSplit, so the order here must follow that enumeration.
constexpr Split kSplits[] = {{1, 2, halfGlyph}, {2, 2, quadrantGlyph}, {2, 3, sextantGlyph}};

// Squared distance in RGB. It is only compared, so no root is needed, and its largest value,
// 195075, fits an int.
int distance(std::uint32_t a, std::uint32_t b) {
    const int dr = static_cast<int>((a >> 16) & 255) - static_cast<int>((b >> 16) & 255);
    const int dg = static_cast<int>((a >> 8) & 255) - static_cast<int>((b >> 8) & 255);
    const int db = static_cast<int>(a & 255) - static_cast<int>(b & 255);
    return dr * dr + dg * dg + db * db;
}

// Valid from 16 to 255. From 232 on come greys in steps of 10; below them is a 6 x 6 x 6 cube with
// levels 0, 95, 135, 175, 215 and 255. Index 196 is 180 into the cube, so red level 5, no green
// and no blue: 0xFF0000.
std::uint32_t rgb256(int index) {
    if (index >= 232) {
        const std::uint32_t v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
        return (v << 16) | (v << 8) | v;
    }
    const int i = index - 16;
    auto level = [](int v) -> std::uint32_t { return v ? static_cast<std::uint32_t>(55 + 40 * v) : 0; };
    return (level(i / 36) << 16) | (level(i / 6 % 6) << 8) | level(i % 6);
}

// For each EGA colour, the nearest terminal colour: among the cube and the greys of the 256 (the
// first 16 of them are the terminal's own choice), and among the 16 standard colours.
struct ColourTables {
    std::array<std::uint8_t, 64> nearest256{}, nearest16{};
    ColourTables() {
        for (int ega = 0; ega < 64; ++ega) {
            const std::uint32_t want = egaToRgb(ega);
            int best = 16;
            // The strict comparison keeps the lower index on a tie. For 0xAAAAAA, grey 248
            // (0xA8A8A8, distance 12) beats cube colour 145 (0xAFAFAF, distance 75).
            for (int i = 17; i < 256; ++i)
                if (distance(rgb256(i), want) < distance(rgb256(best), want)) best = i;
            nearest256[ega] = static_cast<std::uint8_t>(best);
            best = 0;
            // The result is an index in CGA order; the change to ANSI order happens when the
            // colour is written.
            for (int i = 1; i < 16; ++i)
                if (distance(egaToRgb(standardColours()[i]), want) < distance(egaToRgb(standardColours()[best]), want))
                    best = i;
            nearest16[ega] = static_cast<std::uint8_t>(best);
        }
    }
};
// Built once during static initialisation, so a static initialiser in another source file cannot
// count on it being ready.
const ColourTables kTables;

// The 16 standard colours in CGA order as ANSI colour numbers (ANSI swaps red and blue).
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, unsigned n) {
    char buf[12];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    out.append(buf, end);
}

// Appends only the parameters, without the opening escape or the closing 'm', so that a caller can
// join two colours in one sequence. What the code means depends on the depth: an RGB value, an
// index of the 256, or a CGA colour number.
void appendColour(std::string& out, ColourDepth depth, std::uint32_t code, bool background) {
    switch (depth) {
        case ColourDepth::truecolor:
            out += background ? "48;2;" : "38;2;";
            appendNumber(out, (code >> 16) & 255);
            out += ';';
            appendNumber(out, (code >> 8) & 255);
            out += ';';
            appendNumber(out, code & 255);
            break;
        case ColourDepth::indexed256:
            out += background ? "48;5;" : "38;5;";
            appendNumber(out, code);
            break;
        case ColourDepth::indexed16:
            // Colours 8 to 15 use the bright ranges. Foreground 9 becomes 90 + 4 = 94, and
            // background 12 becomes 100 + 1 = 101.
            appendNumber(out, (code >= 8 ? (background ? 100 : 90) : (background ? 40 : 30)) + kAnsiOfCga[code & 7]);
            break;
    }
}

}  // namespace

// The size of the code decides the number of bytes: 0x2580 becomes E2 96 80 and the sextant
// 0x1FB00 becomes F0 9F AC 80.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::uint32_t SymbolPicture::colourCode(int ega, ColourDepth depth) {
    // Keeps the index inside the tables of 64 entries.
    ega &= 63;
    switch (depth) {
        case ColourDepth::truecolor: return egaToRgb(ega);
        case ColourDepth::indexed256: return kTables.nearest256[ega];
        case ColourDepth::indexed16: return kTables.nearest16[ega];
    }
    return 0;
}

// Without setFg the fg argument is ignored and the terminal keeps the foreground it has.
void SymbolPicture::appendColours(std::string& out, ColourDepth depth, std::uint32_t fg, std::uint32_t bg, bool setFg) {
    out += "\x1b[";
    if (setFg) {
        appendColour(out, depth, fg, false);
        out += ';';
    }
    appendColour(out, depth, bg, true);
    out += 'm';
}

namespace {

// The cell whose parts show the attributes part[0..parts), parts being at most 6.
SymbolCell cellOf(const std::uint8_t* part, int parts, const std::array<std::uint32_t, 16>& code,
                  const std::array<std::uint32_t, 16>& rgb, std::uint32_t (*glyph)(unsigned)) {
    // The colours of the parts, each with how many parts show it and one attribute of it.
    std::uint32_t colour[6];
    int count[6], attribute[6], n = 0;
    for (int i = 0; i < parts; ++i) {
        // Parts are grouped by colour code, not by attribute, so two attributes that look the same
        // at this depth count as one colour.
        const std::uint32_t cc = code[part[i]];
        int j = 0;
        while (j < n && colour[j] != cc) ++j;
        if (j == n) colour[n] = cc, count[n] = 0, attribute[n] = part[i], ++n;
        ++count[j];
    }
    // Past this point there are at least two colours, which the choice of the second one below
    // relies on.
    if (n == 1) return {' ', colour[0], colour[0]};
    // The two commonest colours (the earlier one on a tie); any other part takes the nearer.
    int a = 0;
    for (int j = 1; j < n; ++j)
        if (count[j] > count[a]) a = j;
    // Starts from a slot other than a, so the two colours always differ.
    int b = a == 0 ? 1 : 0;
    for (int j = 0; j < n; ++j)
        if (j != a && count[j] > count[b]) b = j;
    // Whether part i goes with colour b. A third colour is compared by true RGB, because codes may
    // be palette numbers whose difference means nothing; equal distances go to a.
    auto takesB = [&](int i) {
        const std::uint32_t cc = code[part[i]];
        if (cc == colour[a]) return false;
        if (cc == colour[b]) return true;
        return distance(rgb[part[i]], rgb[attribute[b]]) < distance(rgb[part[i]], rgb[attribute[a]]);
    };
    // The first part is background, so the lit parts are those of the other colour.
    const bool firstTakesB = takesB(0);
    const std::uint32_t bg = firstTakesB ? colour[b] : colour[a];
    const std::uint32_t fg = firstTakesB ? colour[a] : colour[b];
    unsigned mask = 0;
    // Bit 0 is never set, since part 0 is background by definition. With halves, red above blue
    // gives background red, foreground blue and mask 2, the lower half block.
    for (int i = 1; i < parts; ++i) mask |= static_cast<unsigned>(takesB(i) != firstTakesB) << i;
    return mask ? SymbolCell{glyph(mask), fg, bg} : SymbolCell{' ', bg, bg};
}

// Across and Down must match the split the grid was prepared for, because they turn cell positions
// into sample positions. As template arguments they also fix the sizes of the local arrays.
template <int Across, int Down>
void fillCells(const FrameView& frame, const SamplingGrid& grid, int columns, int rows,
               const std::array<std::uint32_t, 16>& code, const std::array<std::uint32_t, 16>& rgb,
               std::uint32_t (*glyph)(unsigned), std::vector<SymbolCell>& cells) {
    const int* sourceColumns = grid.columns();
    const std::vector<int>& sourceRows = grid.rows();
    std::uint8_t part[Across * Down];
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* lines[Down];
        for (int d = 0; d < Down; ++d) {
            // With three parts down, cell row 2 reads sample rows 6, 7 and 8.
            lines[d] = frame.pixels + static_cast<std::size_t>(sourceRows[r * Down + d]) * frame.width;
        }
        SymbolCell* out = &cells[static_cast<std::size_t>(r) * columns];
        for (int c = 0; c < columns; ++c) {
            // Parts are stored row by row, the bit order the glyph functions expect; the mask with
            // 15 keeps each within the 16 palette entries.
            for (int d = 0; d < Down; ++d)
                for (int k = 0; k < Across; ++k) part[d * Across + k] = lines[d][sourceColumns[c * Across + k]] & 15;
            out[c] = cellOf(part, Across * Down, code, rgb, glyph);
        }
    }
}

}  // namespace

// The result refers to cells_, which the next call, or the next draw, overwrites.
const std::vector<SymbolCell>& SymbolPicture::cellsFor(const FrameView& frame, int columns, int rows) {
    const Split& split = kSplits[static_cast<int>(split_)];
    // The grid counts parts, not cells: 80 x 25 cells of sextants need 160 x 75 samples.
    grid_.prepare(frame.width, frame.height, columns * split.across, rows * split.down);
    cells_.resize(static_cast<std::size_t>(columns) * rows);
    std::array<std::uint32_t, 16> code{}, rgb{};
    for (int a = 0; a < 16; ++a) {
        code[a] = colourCode(frame.palette[a], colours_);
        rgb[a] = egaToRgb(frame.palette[a]);
    }
    switch (split_) {
        case CellSplit::halves: fillCells<1, 2>(frame, grid_, columns, rows, code, rgb, split.glyph, cells_); break;
        case CellSplit::quadrants: fillCells<2, 2>(frame, grid_, columns, rows, code, rgb, split.glyph, cells_); break;
        case CellSplit::sextants: fillCells<2, 3>(frame, grid_, columns, rows, code, rgb, split.glyph, cells_); break;
    }
    return cells_;
}

void SymbolPicture::draw(const FrameView& frame, int column, int row, int columns, int rows, std::string& out) {
    cellsFor(frame, columns, rows);
    // A picture that moved or changed size shares no cell positions with the last one, so the
    // whole record is dropped.
    if (shown_.size() != cells_.size() || column != shownColumn_ || row != shownRow_ || columns != shownColumns_ ||
        rows != shownRows_) {
        shown_.assign(cells_.size(), SymbolCell{0, 0, 0});  // matches no cell
        shownColumn_ = column, shownRow_ = row, shownColumns_ = columns, shownRows_ = rows;
    }
    // Each draw starts without knowing the colours, since other output may have changed them since
    // the last one.
    bool colours = false;  // the terminal's colours are known to be lastFg, lastBg
    std::uint32_t lastFg = 0, lastBg = 0;
    int atRow = -1, atColumn = -1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * columns + c;
            const SymbolCell& cell = cells_[i];
            if (cell == shown_[i]) continue;
            shown_[i] = cell;
            // Writing a cell moves the cursor one to the right, so a move is needed only after a
            // skipped cell or at a new row.
            if (r != atRow || c != atColumn) {
                out += "\x1b[";
                appendNumber(out, static_cast<unsigned>(row + r));
                out += ';';
                appendNumber(out, static_cast<unsigned>(column + c));
                out += 'H';
            }
            const bool space = cell.glyph == ' ';
            // A space shows no foreground, so a different one is no reason to write a colour; it
            // is set when the next visible symbol needs it.
            const bool fgWrong = !space && (!colours || cell.fg != lastFg);
            if (!colours || cell.bg != lastBg || fgWrong) {
                if (!colours && space) {
                    // Nothing is known of the foreground; a space leaves it as it is.
                    out += "\x1b[";
                    appendColour(out, colours_, cell.bg, true);
                    out += 'm';
                    lastBg = cell.bg;
                    lastFg = ~0u;  // unknown, never equal to a colour code
                    colours = true;
                } else {
                    // If the colours were unknown, the cell here is no space, so fgWrong is true
                    // and both colours get set.
                    appendColours(out, colours_, cell.fg, cell.bg, fgWrong);
                    if (fgWrong) lastFg = cell.fg;
                    lastBg = cell.bg;
                    colours = true;
                }
            }
            appendUtf8(out, cell.glyph);
            atRow = r;
            atColumn = c + 1;
        }
    }
}

}  // namespace aw
