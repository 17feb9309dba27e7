#pragma once
// The one rule by which every picture is scaled (the window drawn on the CPU, recordings): each
// output pixel shows the source pixel under its centre, with no blending, so a scaled picture
// holds exactly the screen's attributes and any two viewers agree pixel for pixel.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/ColumnGather.h"
#include "host/picture/FrameColours.h"
#include "host/picture/PaletteLookup.h"

namespace aw {

// The source index shown at output index `out` when `sourceSize` pixels fill `outSize`.
inline int sourceIndex(int out, int outSize, int sourceSize) {
    return static_cast<int>((2LL * out + 1) * sourceSize / (2LL * outSize));
}

// Indices first to end - 1 (rows or columns).
struct IndexRange {
    int first = 0, end = 0;
    bool empty() const { return end <= first; }
    int size() const { return end - first; }
    bool operator==(const IndexRange&) const = default;
};

// A rectangle of a picture.
struct PixelBox {
    IndexRange columns, rows;
    bool empty() const { return columns.empty() || rows.empty(); }
    bool operator==(const PixelBox&) const = default;
};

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
        gather_.prepare(columns_, sourceWidth);
    }

    int sourceWidth() const { return sw_; }
    int outWidth() const { return ow_; }
    int outHeight() const { return oh_; }
    const int* columns() const { return columns_.data(); }
    const std::vector<int>& rows() const { return rows_; }

    // The output pixels that show the source pixels of `source` (the rule keeps them in order),
    // widened to whole runs of `columnRun` columns counted from column 0, within the output.
    PixelBox outputBox(PixelBox source, int columnRun = 1) const {
        IndexRange columns = shownAt(columns_, source.columns);
        if (!columns.empty()) {
            columns = {columns.first / columnRun * columnRun,
                       std::min(ow_, (columns.end + columnRun - 1) / columnRun * columnRun)};
        }
        return {columns, shownAt(rows_, source.rows)};
    }
    PixelBox wholeOutput() const { return {{0, ow_}, {0, oh_}}; }

    // Fills the output rows, `pitch` bytes apart: each distinct source row once, by
    // writeRow(destination, source row); an output row showing the same source row as the one
    // above is a copy of it (rowBytes long).
    template <class WriteRow>
    void eachRow(std::uint8_t* out, std::ptrdiff_t pitch, std::size_t rowBytes, WriteRow writeRow) const {
        eachRow(out, pitch, rowBytes, writeRow, IndexRange{0, oh_});
    }
    // The same for the output rows of `span` alone, the first of them at `out`.
    template <class WriteRow>
    void eachRow(std::uint8_t* out, std::ptrdiff_t pitch, std::size_t rowBytes, WriteRow writeRow, IndexRange span) const {
        for (int y = span.first; y < span.end; ++y) {
            std::uint8_t* dst = out + (y - span.first) * pitch;
            if (y > span.first && rows_[y] == rows_[y - 1]) {
                std::memcpy(dst, dst - pitch, rowBytes);
                continue;
            }
            writeRow(dst, rows_[y]);
        }
    }

    // The bytes of one source row (sourceWidth() of them) at the output columns of `span`: the
    // source row itself where the columns are its own, else `scratch` filled.
    const std::uint8_t* pickColumns(const std::uint8_t* sourceRow, std::uint8_t* scratch, IndexRange span) const {
        if (gather_.identity()) return sourceRow + span.first;
        gather_.pick(sourceRow, scratch, span.first, span.end);
        return scratch;
    }

private:
    static IndexRange shownAt(const std::vector<int>& sources, IndexRange range) {
        const auto first = std::lower_bound(sources.begin(), sources.end(), range.first);
        const auto end = std::lower_bound(first, sources.end(), range.end);
        return {static_cast<int>(first - sources.begin()), static_cast<int>(end - sources.begin())};
    }

    int sw_ = 0, sh_ = 0, ow_ = 0, oh_ = 0;
    std::vector<int> columns_, rows_;
    ColumnGather gather_;
};

// Attributes (the grid's source size, row by row) through `table` at the grid's output size, into
// rows `pitch` bytes apart: each distinct row picked and looked up once. With a box, only the
// output pixels of that box, its first at `out`.
template <std::size_t N>
void renderScaled(const SamplingGrid& grid, const std::uint8_t* attributes, const PixelTable<N>& table, std::uint8_t* out,
                  std::ptrdiff_t pitch, PixelBox box) {
    const auto width = static_cast<std::size_t>(box.columns.size());
    std::vector<std::uint8_t> picked(width);
    grid.eachRow(
        out, pitch, width * N,
        [&](std::uint8_t* dst, int sourceRow) {
            const std::uint8_t* row = attributes + static_cast<std::size_t>(sourceRow) * grid.sourceWidth();
            lookupPixels(grid.pickColumns(row, picked.data(), box.columns), width, table, dst);
        },
        box.rows);
}
template <std::size_t N>
void renderScaled(const SamplingGrid& grid, const std::uint8_t* attributes, const PixelTable<N>& table, std::uint8_t* out,
                  std::ptrdiff_t pitch) {
    renderScaled(grid, attributes, table, out, pitch, grid.wholeOutput());
}

// The picture through its palette at width x height, by the rule above.
inline std::vector<std::uint32_t> renderScaledRgb(const FrameView& frame, int width, int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    SamplingGrid grid;
    grid.prepare(frame.width, frame.height, width, height);
    renderScaled(grid, frame.pixels, rgbPixels(frame), reinterpret_cast<std::uint8_t*>(out.data()),
                 static_cast<std::ptrdiff_t>(width) * 4);
    return out;
}

}  // namespace aw
