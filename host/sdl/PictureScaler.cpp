/*
 * Resizes 32-bit pictures by picking one source pixel for each output pixel, through column and
 * row tables kept between calls.
 */
#include "host/sdl/PictureScaler.h"

#include <cstring>

namespace aw {

void PictureScaler::prepare(int sw, int sh, int ow, int oh) {
    // The tables depend only on the four sizes, so they are rebuilt only when one changes.
    if (sw == sw_ && sh == sh_ && ow == ow_ && oh == oh_) return;
    sw_ = sw, sh_ = sh, ow_ = ow, oh_ = oh;
    columns_.resize(static_cast<std::size_t>(ow));
    rows_.resize(static_cast<std::size_t>(oh));
    for (int x = 0; x < ow; ++x) columns_[x] = sourceIndex(x, ow, sw);
    for (int y = 0; y < oh; ++y) rows_[y] = sourceIndex(y, oh, sh);
}

void PictureScaler::scale(const std::uint32_t* source, int sw, int sh, std::uint32_t* out, int ow, int oh, int outPitch) {
    prepare(sw, sh, ow, oh);
    auto* base = reinterpret_cast<std::uint8_t*>(out);
    for (int y = 0; y < oh; ++y) {
        // outPitch counts bytes, hence the byte pointer; source rows are sw pixels apart with no
        // padding.
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(y) * outPitch);
        if (y > 0 && rows_[y] == rows_[y - 1]) {
            // A repeated source row: copy the output row above.
            std::memcpy(row, base + static_cast<std::size_t>(y - 1) * outPitch, static_cast<std::size_t>(ow) * 4);
            continue;
        }
        const std::uint32_t* src = source + static_cast<std::size_t>(rows_[y]) * sw;
        // Neighbouring entries may name the same source pixel, which enlarges it.
        for (int x = 0; x < ow; ++x) row[x] = src[columns_[x]];
    }
}

}  // namespace aw
