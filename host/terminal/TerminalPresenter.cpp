/*
 * Turns each new frame into terminal output and hands it to the writer. present is the centre: it
 * lays the frame out, decides between a full drawing and the changes alone, holds back while the
 * writer is busy or the budget is used up, and then builds one string from the text cells, the
 * notice or the picture, with the overlay last. shownValid_ and shownLayout_ tell what is on the
 * screen; resized and setOverlay clear shownValid_, which makes the next drawing a full one on a
 * cleared screen.
 */
#include "host/terminal/TerminalPresenter.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "host/pace/WallClock.h"

namespace aw {

namespace {

// The 16 text colours in CGA order as ANSI colour numbers (ANSI swaps red and blue).
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// Foregrounds 8 to 15 use the bright codes from 90, while backgrounds have only eight colours:
// white 15 on blue 1 gives ESC[0;97;44m.
std::string TerminalPresenter::cellColours(int fg, int bg) {
    const int f = fg & 15, b = bg & 7;
    return "\x1b[0;" + std::to_string((f >= 8 ? 90 : 30) + kAnsiOfCga[f & 7]) + ";" + std::to_string(40 + kAnsiOfCga[b]) + "m";
}

// Codes from 0xA0 are sent as two UTF-8 bytes, 0xE9 as C3 A9. Control codes and 0x7F to 0x9F
// become a space, so that each cell moves the cursor by one column, as writeTextCells counts on.
std::string TerminalPresenter::cellCharacter(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
    if (c >= 0xA0) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    return " ";
}

TerminalPresenter::TerminalPresenter(int out, TerminalWriter& writer, TerminalGraphics graphics,
                                     const EnvironmentGuess& guess, const TerminalAnswers& answers,
                                     double bytesPerSecond)
    : out_(out),
      writer_(writer),
      graphics_(graphics),
      colours_(guess.colours),
      answers_(answers),
      budget_(bytesPerSecond),
      symbols_(guess.colours, guess.split) {
    resized();
}

// When the size cannot be read, the columns and rows keep their last values, at first 80 x 25. The
// cell size then comes from the terminal's answers to the query, where 0 stands for unknown.
void TerminalPresenter::resized() {
    shownValid_ = false;
    winsize size{};
    if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        size_.rows = size.ws_row;
        size_.columns = size.ws_col;
        // The pixel size, where the terminal tells it, includes no more than a border of a few
        // pixels, which the division by the cell count drops.
        if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
            size_.cellWidth = size.ws_xpixel / size.ws_col;
            size_.cellHeight = size.ws_ypixel / size.ws_row;
            return;
        }
    }
    size_.cellWidth = answers_.cellWidth;
    size_.cellHeight = answers_.cellHeight;
}

TerminalLayout TerminalPresenter::layoutFor(ScreenMode mode, const TextConsole& text) const {
    const TerminalCanvas canvas = graphics_ == TerminalGraphics::none      ? TerminalCanvas::textOnly
                                  : graphics_ == TerminalGraphics::symbols ? TerminalCanvas::symbols
                                                                           : TerminalCanvas::pixels;
    const bool sixel = graphics_ == TerminalGraphics::sixel;
    // The page's blank rows matter only where text cells may be drawn short of 25 rows.
    const bool cells = mode == ScreenMode::text80x25 || canvas == TerminalCanvas::textOnly;
    // Text reaching a row that was left out changes droppedRows and so the layout, which makes
    // present draw the page in full.
    const std::uint32_t blank = cells && size_.rows < TextConsole::kRows ? blankTextRows(text) : 0;
    return fitTerminal(size_, mode, canvas, sixel ? answers_.sixelMaxWidth : 0, sixel ? answers_.sixelMaxHeight : 0,
                       blank);
}

void TerminalPresenter::clearScreen(std::string& out) const {
    if (graphics_ == TerminalGraphics::none) {
        out += "\x1b[0m\x1b[2J";
        return;
    }
    // Around the picture the screen is black, as the old display's border was.
    if (graphics_ == TerminalGraphics::kitty) out += kKittyDeleteImage;
    out += "\x1b[0m";
    // The colour has to come before the erase, since many terminals fill erased cells with the
    // current background.
    SymbolPicture::appendColours(out, colours_, 0, SymbolPicture::colourCode(0, colours_), false);
    out += "\x1b[2J";
}

void TerminalPresenter::writeTextCells(const TextConsole& text, const TerminalLayout& layout, bool full, std::string& out) {
    int lastFg = -1, lastBg = -1, cursorRow = -1, cursorColumn = -1;
    // The page's rows in order, those the layout leaves out skipped: shownRow counts the others.
    for (int r = 1, shownRow = 0; r <= TextConsole::kRows && shownRow < layout.rows; ++r) {
        if (layout.droppedRows & (1u << (r - 1))) continue;
        const int row = layout.row + shownRow++;
        for (int c = 1; c <= layout.columns; ++c) {
            const TextCell& cell = text.cell(r, c);
            // Indexed by the page's row, not the screen's. Rows left out keep old contents here,
            // which does not matter because a change of droppedRows leads to a full drawing that
            // compares nothing.
            TextCell& was = shown_[(r - 1) * TextConsole::kMaxColumns + (c - 1)];
            if (!full && cell.ch == was.ch && cell.fg == was.fg && cell.bg == was.bg) continue;
            was = cell;
            const int column = layout.column + c - 1;
            // Neighbouring changed cells follow one another without a cursor move. A new row
            // always gets one, so it does not matter where the terminal leaves the cursor after
            // its last column.
            if (row != cursorRow || column != cursorColumn) {
                out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
            }
            if (cell.fg != lastFg || cell.bg != lastBg) {
                out += cellColours(cell.fg, cell.bg);
                lastFg = cell.fg;
                lastBg = cell.bg;
            }
            out += cellCharacter(cell.ch);
            cursorRow = row;
            cursorColumn = column + 1;
        }
    }
}

void TerminalPresenter::writeNotice(std::string& out) const {
    std::string notice = "Arc Weavers needs a terminal of " + std::to_string(kMinColumns) + " x " +
                         std::to_string(kMinRows) + " or more (this one is " + std::to_string(size_.columns) + " x " +
                         std::to_string(size_.rows) + ")";
    // Cut to the terminal's width so that it does not wrap onto a second line.
    notice.resize(std::min<std::size_t>(notice.size(), static_cast<std::size_t>(size_.columns)));
    out += "\x1b[1;1H\x1b[0m" + notice;
}

void TerminalPresenter::writePicture(const FrameView& frame, const TerminalLayout& layout, bool full, std::string& out) {
    if (graphics_ == TerminalGraphics::symbols) {
        symbols_.draw(frame, layout.column, layout.row, layout.columns, layout.rows, out);
        return;
    }
    // kitty's pieces are painted into its image at a pixel offset; sixel's and iTerm2's are placed
    // at a cell, sixel's in whole bands, iTerm2's in whole cells.
    const bool kitty = graphics_ == TerminalGraphics::kitty;
    const int cw = size_.cellWidth, ch = size_.cellHeight;
    // A sixel or iTerm2 piece is placed by dividing its pixel offset by the cell size, so without
    // that size the changes alone cannot be placed.
    if (full || (!kitty && (cw <= 0 || ch <= 0))) pieces_.forget();
    const int columnUnit = kitty ? 1 : std::max(cw, 1), rowUnit = kitty ? 1 : std::max(ch, 1);
    const int bandRows = graphics_ == TerminalGraphics::sixel ? 6 : rowUnit;
    // A sixel piece's unchanged pixels cost little (it leaves them unpainted), a PNG's more: the
    // slack at which the show's bytes came out least.
    const long joinSlack = graphics_ == TerminalGraphics::sixel ? 16384 : 4096;
    for (const PixelBox& box : pieces_.take(frame, layout.width, layout.height, columnUnit, rowUnit, bandRows, joinSlack)) {
        // Remembered so that the cursor move written below can be taken back when the sixel
        // encoder finds nothing to send.
        const std::size_t start = out.size();
        if (!kitty) {
            // In cells 13 pixels high, a piece starting at pixel row 26 goes two rows below the
            // picture's top.
            const int row = layout.row + box.rows.first / std::max(ch, 1);
            const int column = layout.column + box.columns.first / std::max(cw, 1);
            out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
        }
        if (graphics_ == TerminalGraphics::sixel) {
            // A piece whose pixels all keep their colour (a register changed that it does not show) is not sent.
            if (!sixel_.encode(frame, layout.width, layout.height, box, out, pieces_.before())) out.resize(start);
            continue;
        }
        const std::string& png = png_.encode(frame, layout.width, layout.height, box);
        if (png.empty()) continue;
        if (!kitty) appendItermImage(png, box.columns.size(), box.rows.size(), out);
        else if (full) appendKittyImage(png, out);
        else appendKittyPiece(png, box.columns.first, box.rows.first, out);
    }
}

void TerminalPresenter::setOverlay(std::vector<std::string> lines) {
    if (lines == overlay_) return;
    overlay_ = std::move(lines);
    shownValid_ = false;
}

// Bright white on blue, each line padded to the longest, from the terminal's top left.
void TerminalPresenter::writeOverlay(std::string& out) const {
    std::size_t width = 0;
    for (const std::string& line : overlay_) width = std::max(width, line.size());
    // One column of padding on either side: a longest line of 10 characters makes a box 12 wide,
    // cut at the terminal's edge. Bytes are counted as columns, which holds for ASCII text.
    width = std::min<std::size_t>(width + 2, static_cast<std::size_t>(std::max(size_.columns, 1)));
    for (std::size_t n = 0; n < overlay_.size() && static_cast<int>(n) < size_.rows; ++n) {
        std::string line = " " + overlay_[n];
        line.resize(width, ' ');
        out += "\x1b[" + std::to_string(n + 1) + ";1H" + cellColours(15, 1) + line + "\x1b[0m";
    }
}

bool TerminalPresenter::present(const FrameView& frame, const TextConsole& text, bool force, HostStats& stats) {
    const TerminalLayout layout = layoutFor(frame.mode, text);
    const bool full = !shownValid_ || force || layout != shownLayout_;
    if (!full && !watch_.isNew(frame)) return false;
    // The notice does not depend on the frame, so a new frame is only marked as seen.
    if (!full && layout.kind == TerminalLayout::notice) {
        watch_.saw(frame);
        return false;
    }
    const std::int64_t now = wallNow();
    // Holding a frame back leaves shownValid_ and watch_ alone, so the next call tries again.
    // heldGeneration_ keeps a frame that is tried several times running from being counted more
    // than once.
    if (!maySend(now)) {
        if (frame.generation != heldGeneration_) stats.terminalFrameHeld();
        heldGeneration_ = frame.generation;
        return false;
    }
    std::string out;
    if (full) {
        clearScreen(out);
        symbols_.forget();
    }
    switch (layout.kind) {
        case TerminalLayout::textCells: writeTextCells(text, layout, full, out); break;
        case TerminalLayout::notice: writeNotice(out); break;
        case TerminalLayout::picture: writePicture(frame, layout, full, out); break;
    }
    // Goes last because it lies over what was just drawn, which may have covered it.
    if (!overlay_.empty() && !out.empty()) writeOverlay(out);
    shownValid_ = true;
    shownLayout_ = layout;
    watch_.saw(frame);
    // Nothing had to be sent; the frame still counts as seen, and neither the budget nor the
    // statistics are charged.
    if (out.empty()) return false;
    // Both uses of the size come before the string is moved into the writer.
    budget_.spent(now, out.size());
    stats.terminalFrameSent(out.size());
    writer_.send(std::move(out));
    return true;
}

// Makes the same tests as present, but without force and the output limits, so a frame that is
// held back goes on waiting here.
bool TerminalPresenter::frameWaiting(const FrameView& frame, const TextConsole& text) const {
    return !shownValid_ || watch_.isNew(frame) || layoutFor(frame.mode, text) != shownLayout_;
}

std::string TerminalPresenter::description() const {
    std::string where;
    if (shownLayout_.kind == TerminalLayout::picture) {
        where = "; picture " + std::to_string(shownLayout_.columns) + " x " + std::to_string(shownLayout_.rows) +
                " cells at column " + std::to_string(shownLayout_.column) + " row " + std::to_string(shownLayout_.row);
        if (shownLayout_.width) {
            where += ", " + std::to_string(shownLayout_.width) + " x " + std::to_string(shownLayout_.height) + " px";
        }
    }
    return std::string(terminalGraphicsName(graphics_)) + ", " + std::to_string(size_.columns) + " x " +
           std::to_string(size_.rows) + " cells of " + std::to_string(size_.cellWidth) + " x " +
           std::to_string(size_.cellHeight) + " px" + where;
}

}  // namespace aw
