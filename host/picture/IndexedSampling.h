#pragma once
// The screen's attributes scaled by the shared sampling rule (SamplingGrid): the scaled picture
// kept as palette indices, so that it can be stored as an indexed picture and shows, through the
// frame's palette, exactly what renderScaledRgb gives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/PictureSampling.h"

namespace aw {

// width x height attributes (0-15), row by row.
inline std::vector<std::uint8_t> renderScaledIndices(const FrameView& frame, int width, int height) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
    SamplingGrid grid;
    grid.prepare(frame.width, frame.height, width, height);
    const int* columns = grid.columns();
    grid.eachRow(out.data(), width, static_cast<std::size_t>(width), [&](std::uint8_t* dst, int sourceRow) {
        const std::uint8_t* src = frame.pixels + static_cast<std::size_t>(sourceRow) * frame.width;
        for (int x = 0; x < width; ++x) dst[x] = src[columns[x]] & 15;
    });
    return out;
}

}  // namespace aw
