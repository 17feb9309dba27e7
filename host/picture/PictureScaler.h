#pragma once
// Scales the converted picture to the size it takes in the window, for renderers that draw on the
// CPU, by the shared sampling rule, so the window shows exactly what a snapshot scaled by that
// rule shows. (SDL's own software stretch rounds differently; a GPU samples by this rule itself.)
#include <cstdint>

#include "host/picture/PictureSampling.h"

namespace aw {

class PictureScaler {
public:
    // Scales source (sw x sh, rows of sw pixels) into out (ow x oh, rows `outPitch` bytes apart).
    void scale(const std::uint32_t* source, int sw, int sh, std::uint32_t* out, int ow, int oh, int outPitch) {
        grid_.prepare(sw, sh, ow, oh);
        const int* columns = grid_.columns();
        grid_.eachRow(reinterpret_cast<std::uint8_t*>(out), outPitch, static_cast<std::size_t>(ow) * 4,
                      [&](std::uint8_t* dst, int sourceRow) {
                          auto* row = reinterpret_cast<std::uint32_t*>(dst);
                          const std::uint32_t* src = source + static_cast<std::size_t>(sourceRow) * sw;
                          for (int x = 0; x < ow; ++x) row[x] = src[columns[x]];
                      });
    }

private:
    SamplingGrid grid_;
};

}  // namespace aw
