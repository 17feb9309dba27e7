/*
 * Chooses the caption's text from the state of the show, then paints it straight into the caller's
 * pixels. PacedHost::caption() supplies the state; empty text means no caption, and drawCaption()
 * then leaves the picture untouched.
 */
#include "host/picture/Caption.h"

#include <algorithm>

#include "display/Font.h"
#include "patterns/PatternTable.h"

namespace aw {

namespace {
constexpr std::int64_t kNameShownNs = 2 * kNsPerSecond;
constexpr std::uint32_t kInk = 0xFFFFFF, kPaper = 0x000000;
}  // namespace

std::string captionText(const Scene& scene, bool waiting, std::int64_t sinceSceneStartNs) {
    if (waiting) return "press a key";
    // Rows below 1 get no name. The time is emulated, so the name stays up for less wall time at
    // higher speeds.
    if (scene.row >= 1 && sinceSceneStartNs < kNameShownNs) {
        return std::to_string(scene.row) + "/" + std::to_string(kPatternCount) + " " + scene.name;
    }
    return {};
}

void drawCaption(std::uint32_t* rgb, int width, int height, int pitch, const std::string& text) {
    if (text.empty()) return;
    const int cellHeight = height >= 350 ? 14 : 8;
    const int pad = 2;
    // "press a key" has 11 characters, so its box is 11 * 8 + 4 = 92 pixels wide, or the picture's
    // width if that is less.
    const int boxW = std::min(width, static_cast<int>(text.size()) * 8 + 2 * pad);
    const int boxH = cellHeight + 2 * pad;
    const int top = height - boxH - pad, left = pad;
    // Too short a picture gets no caption; a negative row would write before the buffer.
    if (top < 0) return;
    for (int y = 0; y < boxH; ++y) {
        std::uint32_t* row = rgb + static_cast<std::size_t>(top + y) * pitch + left;
        std::fill(row, row + std::min(boxW, width - left), kPaper);
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int x0 = left + pad + static_cast<int>(i) * 8;
        // Only whole characters are drawn, so long text is cut at the right edge.
        if (x0 + 8 > width) break;
        const std::uint8_t* glyph = glyphRows(static_cast<unsigned char>(text[i]), cellHeight);
        for (int gy = 0; gy < cellHeight; ++gy) {
            std::uint32_t* row = rgb + static_cast<std::size_t>(top + pad + gy) * pitch + x0;
            for (int gx = 0; gx < 8; ++gx)
                if (glyph[gy] & (0x80 >> gx)) row[gx] = kInk;
        }
    }
}

}  // namespace aw
