#pragma once
// The adapter's character generator: 8-pixel-wide glyphs, 8 rows (200-line modes) or 14 rows.
#include <cstdint>

namespace aw {

namespace fontdata {
extern const std::uint8_t kGlyphs8[256 * 8];
extern const std::uint8_t kGlyphs14[256 * 14];
}  // namespace fontdata

// The rows of a glyph, one byte each, most significant bit leftmost.
inline const std::uint8_t* glyphRows(unsigned char ch, int cellHeight) {
    return cellHeight == 8 ? &fontdata::kGlyphs8[ch * 8] : &fontdata::kGlyphs14[ch * 14];
}

}  // namespace aw
