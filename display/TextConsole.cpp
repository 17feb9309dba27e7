/*
 * Prints text at a cursor and keeps a grid of character cells in step with the picture on the
 * surface. Every print call sends its characters through put, which stores the cell, draws it and
 * moves the cursor; newLine starts the next row and scrolls when it must. Each public printing,
 * colour or cursor call opens a CallScope and passes it the arguments before they are checked.
 */
#include "display/TextConsole.h"

#include <algorithm>

#include "display/Font.h"

namespace aw {

namespace {
[[noreturn]] void illegal() { throw ServiceFailure(ErrorCode::illegalFunctionCall); }
}  // namespace

TextConsole::TextConsole(CallMeter& meter, RasterSurface& surface) : meter_(meter), surface_(surface) {
    surface_.attachConsole(this);
    onModeEntered();
}

// The cursor and grid go back to their initial state, but the current colours are kept.
void TextConsole::onModeEntered() {
    row_ = column_ = 1;
    grid_.fill(TextCell{});
}

void TextConsole::clearTextArea() {
    // Row 25 is outside the scroll area and is cleared in neither the grid nor the raster.
    for (int r = 1; r <= kScrollRows; ++r) {
        for (int c = 1; c <= kMaxColumns; ++c) grid_[(r - 1) * kMaxColumns + (c - 1)] = {' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    }
    const ModeInfo& m = surface_.info();
    surface_.fillRect(0, 0, m.width, kScrollRows * m.cellHeight, bg_);
    row_ = column_ = 1;
}

void TextConsole::setTextColour(int fg, int bg) {
    CallScope call(meter_, Op::setTextColour);
    call.args(fg, bg);
    // Both are checked before either is stored, so a refused call changes no colour.
    if (fg < 0 || fg > 15 || bg < 0 || bg > 7) illegal();
    fg_ = fg;
    bg_ = bg;
}

void TextConsole::locate(int row, int column) {
    CallScope call(meter_, Op::locate);
    call.args(row, column);
    if (row < 1 || row > kRows || column < 1 || column > columns()) illegal();
    row_ = row;
    column_ = column;
}

void TextConsole::locate(int column) {
    CallScope call(meter_, Op::locate);
    call.args(column);
    if (column < 1 || column > columns()) illegal();
    column_ = column;
}

void TextConsole::printText(std::string_view s) {
    CallScope call(meter_, Op::printText);
    call.args(std::string(s));
    for (char ch : s) put(ch);
    call.addPixels(static_cast<std::int64_t>(s.size()) * 64);
}

void TextConsole::printLine(std::string_view s) {
    CallScope call(meter_, Op::printLine);
    call.args(std::string(s));
    for (char ch : s) put(ch);
    newLine();
    call.addPixels(static_cast<std::int64_t>(s.size()) * 64);
}

void TextConsole::printNumber(long n) {
    CallScope call(meter_, Op::printNumber);
    call.args(n);
    // The sign place is a space when n is not negative, and a space always follows: 5 prints as "
    // 5 ", -5 as "-5 ".
    std::string text(1, n >= 0 ? ' ' : '-');
    text += std::to_string(n >= 0 ? n : -n);
    text += ' ';
    for (char ch : text) put(ch);
    call.addPixels(static_cast<std::int64_t>(text.size()) * 64);
}

std::string TextConsole::rowText(int row) const {
    std::string s;
    for (int c = 1; c <= columns(); ++c) s += cell(row, c).ch;
    return s;
}

// A character at the cursor. Writing in the last column leaves the cursor past it; the next
// character then wraps to the following line.
void TextConsole::put(char ch) {
    // In 80 columns, 80 characters leave the column at 81 with nothing scrolled; printLine's
    // newLine then goes down one row, not two.
    if (column_ > columns()) newLine();
    grid_[(row_ - 1) * kMaxColumns + (column_ - 1)] = {ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    drawCellAt(row_, column_);
    ++column_;
}

void TextConsole::newLine() {
    column_ = 1;
    // Row 25 also fails this test: the area above it scrolls, row 25 stays as it is, and the
    // cursor moves to row 24.
    if (row_ < kScrollRows) {
        ++row_;
        return;
    }
    // Scroll rows 1-24 up by one; the new bottom row is blank.
    std::copy(grid_.begin() + kMaxColumns, grid_.begin() + kScrollRows * kMaxColumns, grid_.begin());
    for (int c = 0; c < kMaxColumns; ++c) grid_[(kScrollRows - 1) * kMaxColumns + c] = {' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
    const ModeInfo& m = surface_.info();
    surface_.scrollRows(0, kScrollRows * m.cellHeight, m.cellHeight, m.graphics ? 0 : bg_);
    row_ = kScrollRows;
}

void TextConsole::drawCellAt(int row, int column) {
    const ModeInfo& m = surface_.info();
    const TextCell& c = cell(row, column);
    const int fg = m.graphics ? m.topAttribute : c.fg;
    const int bg = m.graphics ? 0 : c.bg;
    surface_.drawCell((column - 1) * m.cellWidth, (row - 1) * m.cellHeight,
                      glyphRows(static_cast<unsigned char>(c.ch), m.cellHeight), m.cellWidth, m.cellHeight, fg, bg);
}

}  // namespace aw
