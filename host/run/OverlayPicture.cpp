/*
 * Draws lines of text into a kept copy of a frame and returns a view of that copy. The lines are
 * wrapped to the picture's width, a box is filled with the darkest palette entry, and the set
 * glyph bits are written in the brightest. The copy, the lines and the frame's generation stay
 * between calls, so a repeated request returns the earlier drawing, and this object must outlive
 * the view.
 */
#include "host/run/OverlayPicture.h"

#include <algorithm>

#include "display/Font.h"

namespace aw {

namespace {

constexpr std::uint64_t kOverlayGenerations = 1ull << 63;
constexpr int kPad = 2;

int brightness(std::uint32_t rgb) { return 2 * ((rgb >> 16) & 0xFF) + 5 * ((rgb >> 8) & 0xFF) + (rgb & 0xFF); }

}  // namespace

std::vector<std::string> OverlayPicture::wrapped(const std::vector<std::string>& lines, int columns) {
    std::vector<std::string> out;
    columns = std::max(columns, 1);
    for (const std::string& line : lines) {
        std::string rest = line;
        // The search includes index `columns`, so a space right after a full piece counts: with 3
        // columns, "abc de" gives "abc" and "de". With no space, or only a leading one, the cut
        // falls at `columns`, which is at least 1, so each pass shortens the rest.
        while (static_cast<int>(rest.size()) > columns) {
            std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(columns));
            if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(columns);
            out.push_back(rest.substr(0, cut));
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(rest);
    }
    return out;
}

FrameView OverlayPicture::over(const FrameView& frame, const std::vector<std::string>& lines) {
    if (lines.empty() || frame.pixels == nullptr) return frame;
    FrameView out = frame;
    // lines_ starts empty and lines is not empty here, so the first call always draws.
    if (frame.generation != frameGeneration_ || lines != lines_ || pixels_.size() != frame.pixelCount()) {
        frameGeneration_ = frame.generation;
        lines_ = lines;
        ++generation_;
        pixels_.assign(frame.pixels, frame.pixels + frame.pixelCount());
        const auto rgb = frame.rgb();
        int ink = 0, paper = 0;
        for (int a = 1; a < 16; ++a) {
            if (brightness(rgb[a]) > brightness(rgb[ink])) ink = a;
            if (brightness(rgb[a]) < brightness(rgb[paper])) paper = a;
        }
        const int cellHeight = frame.height >= 350 ? 14 : 8;
        // A width of 320 gives (320 - 4) / 8 - 1 = 38 columns, so the widest box is 38 * 8 + 4 =
        // 308 pixels.
        const std::vector<std::string> shown = wrapped(lines, (frame.width - 2 * kPad) / 8 - 1);
        std::size_t longest = 0;
        for (const std::string& line : shown) longest = std::max(longest, line.size());
        const int boxW = std::min(frame.width - kPad, static_cast<int>(longest) * 8 + 2 * kPad);
        const int boxH = std::min(frame.height - kPad, static_cast<int>(shown.size()) * cellHeight + 2 * kPad);
        for (int y = 0; y < boxH; ++y) {
            std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(kPad + y) * frame.width + kPad;
            std::fill(row, row + boxW, static_cast<std::uint8_t>(paper));
        }
        for (std::size_t n = 0; n < shown.size(); ++n) {
            const int top = kPad + kPad + static_cast<int>(n) * cellHeight;
            // A text row that would cross the bottom edge is dropped whole; drawing it would write
            // past the end of the copy.
            if (top + cellHeight > frame.height) break;
            for (std::size_t i = 0; i < shown[n].size(); ++i) {
                const int x0 = kPad + kPad + static_cast<int>(i) * 8;
                if (x0 + 8 > frame.width) break;
                const std::uint8_t* glyph = glyphRows(static_cast<unsigned char>(shown[n][i]), cellHeight);
                for (int gy = 0; gy < cellHeight; ++gy) {
                    std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(top + gy) * frame.width + x0;
                    for (int gx = 0; gx < 8; ++gx)
                        if (glyph[gy] & (0x80 >> gx)) row[gx] = static_cast<std::uint8_t>(ink);
                }
            }
        }
    }
    out.pixels = pixels_.data();
    out.generation = kOverlayGenerations | generation_;
    return out;
}

}  // namespace aw
