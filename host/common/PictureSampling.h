#pragma once
// The one rule by which every picture is scaled (the window drawn on the CPU, recordings): each
// output pixel shows the source pixel under its centre, with no blending, so a scaled picture
// holds exactly the screen's attributes and any two viewers agree pixel for pixel.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/FrameView.h"

namespace aw {

// The source index shown at output index `out` when `sourceSize` pixels fill `outSize`.
inline int sourceIndex(int out, int outSize, int sourceSize) {
    return static_cast<int>((2LL * out + 1) * sourceSize / (2LL * outSize));
}

// The source column of every output column and the source row of every output row, for one pair
// of sizes; made again only when a size changes.
class SamplingGrid {
public:
    void prepare(int sourceWidth, int sourceHeight, int outWidth, int outHeight) {
        if (sourceWidth == sw_ && sourceHeight == sh_ && outWidth == ow_ && outHeight == oh_) return;
        sw_ = sourceWidth, sh_ = sourceHeight, ow_ = outWidth, oh_ = outHeight;
        columns_.resize(static_cast<std::size_t>(outWidth));
        rows_.resize(static_cast<std::size_t>(outHeight));
        for (int x = 0; x < outWidth; ++x) columns_[x] = sourceIndex(x, outWidth, sourceWidth);
        for (int y = 0; y < outHeight; ++y) rows_[y] = sourceIndex(y, outHeight, sourceHeight);
    }

    int outWidth() const { return ow_; }
    int outHeight() const { return oh_; }
    const int* columns() const { return columns_.data(); }
    const std::vector<int>& rows() const { return rows_; }

    // Fills the output rows, `pitch` bytes apart: each distinct source row once, by
    // writeRow(destination, source row); an output row showing the same source row as the one
    // above is a copy of it (rowBytes long).
    template <class WriteRow>
    void eachRow(std::uint8_t* out, std::ptrdiff_t pitch, std::size_t rowBytes, WriteRow writeRow) const {
        for (int y = 0; y < oh_; ++y) {
            std::uint8_t* dst = out + y * pitch;
            if (y > 0 && rows_[y] == rows_[y - 1]) {
                std::memcpy(dst, dst - pitch, rowBytes);
                continue;
            }
            writeRow(dst, rows_[y]);
        }
    }

private:
    int sw_ = 0, sh_ = 0, ow_ = 0, oh_ = 0;
    std::vector<int> columns_, rows_;
};

// The picture through its palette at width x height, by the rule above.
inline std::vector<std::uint32_t> renderScaledRgb(const FrameView& frame, int width, int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    const auto rgb = frame.rgb();
    SamplingGrid grid;
    grid.prepare(frame.width, frame.height, width, height);
    const int* columns = grid.columns();
    grid.eachRow(reinterpret_cast<std::uint8_t*>(out.data()), static_cast<std::ptrdiff_t>(width) * 4,
                 static_cast<std::size_t>(width) * 4, [&](std::uint8_t* dst, int sourceRow) {
                     auto* row = reinterpret_cast<std::uint32_t*>(dst);
                     const std::uint8_t* src = frame.pixels + static_cast<std::size_t>(sourceRow) * frame.width;
                     for (int x = 0; x < width; ++x) row[x] = rgb[src[columns[x]] & 15];
                 });
    return out;
}

}  // namespace aw
