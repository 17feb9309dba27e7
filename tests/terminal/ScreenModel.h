#pragma once
// A terminal's screen as the tests read it: the bytes the host writes are played onto a grid of
// cells (the cursor moves, the colours, ED 2, UTF-8 characters); images (DCS, APC and OSC strings)
// and the modes are skipped. Colours are kept as the host wrote them: "rgb r g b", "256 n" or
// "16 n" (the ANSI colour number), or "" for the terminal's default.
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/ControlSequence.h"

namespace aw::test {

struct ModelCell {
    std::u32string glyph = U" ";
    std::string fg, bg;
    // Tells a space that was put here from a cell that is blank because nothing was, or because ED
    // 2 cleared it.
    bool written = false;
};

class ScreenModel {
public:
    ScreenModel(int columns, int rows) : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

    // Columns and rows count from 1, as in the terminal's own cursor positions, and must lie on
    // the screen: nothing is checked here.
    const ModelCell& at(int column, int row) const { return cells_[static_cast<std::size_t>(row - 1) * columns_ + column - 1]; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // How many cells the last play() wrote, and the strings it skipped (the images).
    int cellsWritten = 0;
    // Grows over all the play() calls; an entry starts with its ESC and leaves out the terminator.
    std::vector<std::string> strings;

    void play(std::string_view bytes) {
        cellsWritten = 0;
        for (std::size_t i = 0; i < bytes.size();) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1b && i + 1 < bytes.size()) {
                const char kind = bytes[i + 1];
                if (kind == '[') {
                    // The sequence ends at its first byte from 0x40 to 0x7e. If the bytes run out
                    // before that, csi() gets '\0' as the final byte and changes nothing.
                    std::size_t end = i + 2;
                    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
                    csi(bytes.substr(i + 2, end - i - 2), end < bytes.size() ? bytes[end] : '\0');
                    i = end + 1;
                } else if (kind == 'P' || kind == '_' || kind == ']') {
                    std::size_t end = i + 2;
                    while (end < bytes.size() && bytes[end] != '\a' && !(bytes[end] == 0x1b && end + 1 < bytes.size() && bytes[end + 1] == '\\')) ++end;
                    strings.emplace_back(bytes.substr(i, end - i));
                    // Skips the terminator, one byte for BEL or two for ESC \; for a string that
                    // never ends, this passes the end and stops the loop.
                    i = end + (end < bytes.size() && bytes[end] == '\a' ? 1 : 2);
                } else {
                    i += 2;  // ESC \ and the like
                }
                continue;
            }
            // The lead byte gives the length and, masked, the top bits: E2 96 90 is three bytes
            // long, and 2, 0x16 and 0x10 join to 0x2590. A character must come whole in one
            // play(), since no part of it is kept for the next.
            int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            char32_t code = length == 1 ? c : c & (0x7F >> length);
            for (int k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            i += length;
            put(code);
        }
    }

private:
    void csi(std::string_view params, char final) {
        if (!params.empty() && params[0] == '?') return;
        const std::vector<int> n = controlParameters(params);
        if (final == 'H') {
            row_ = n.size() > 0 && n[0] > 0 ? n[0] : 1;
            column_ = n.size() > 1 && n[1] > 0 ? n[1] : 1;
        } else if (final == 'J' && n[0] == 2) {
            for (ModelCell& cell : cells_) cell = {U" ", fg_, bg_, false};
        } else if (final == 'm') {
            for (std::size_t k = 0; k < n.size(); ++k) {
                const int v = n[k];
                if (v == 0) fg_.clear(), bg_.clear();
                else if ((v == 38 || v == 48) && k + 4 < n.size() && n[k + 1] == 2) {
                    (v == 38 ? fg_ : bg_) = "rgb " + std::to_string(n[k + 2]) + " " + std::to_string(n[k + 3]) + " " + std::to_string(n[k + 4]);
                    k += 4;
                } else if ((v == 38 || v == 48) && k + 2 < n.size() && n[k + 1] == 5) {
                    (v == 38 ? fg_ : bg_) = "256 " + std::to_string(n[k + 2]);
                    k += 2;
                } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg_ = "16 " + std::to_string(v);
                else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg_ = "16 " + std::to_string(v);
            }
        }
    }

    void put(char32_t code) {
        // Past the right edge characters are dropped and do not wrap, so a row written too long
        // cannot spoil the next one or raise cellsWritten.
        if (row_ < 1 || row_ > rows_ || column_ < 1 || column_ > columns_) return;
        ModelCell& cell = cells_[static_cast<std::size_t>(row_ - 1) * columns_ + column_ - 1];
        cell = {std::u32string(1, code), fg_, bg_, true};
        ++cellsWritten;
        ++column_;
    }

    int columns_, rows_;
    std::vector<ModelCell> cells_;
    int row_ = 1, column_ = 1;
    std::string fg_, bg_;
};

}  // namespace aw::test
