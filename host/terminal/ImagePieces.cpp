#include "host/terminal/ImagePieces.h"

#include <algorithm>

namespace aw {

namespace {

// `range` from a whole unit counted from 0, `length` or a multiple of it long, within `size`.
IndexRange fromUnit(IndexRange range, int unit, int length, int size) {
    const int first = range.first / unit * unit;
    return {first, std::min(size, first + (range.end - first + length - 1) / length * length)};
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
    return {{std::min(a.columns.first, b.columns.first), std::max(a.columns.end, b.columns.end)},
            {std::min(a.rows.first, b.rows.first), std::max(a.rows.end, b.rows.end)}};
}

long area(const PixelBox& b) { return static_cast<long>(b.columns.size()) * b.rows.size(); }

}  // namespace

const std::vector<PixelBox>& ImagePieces::take(const FrameView& frame, int width, int height, int columnUnit,
                                               int rowUnit, int bandRows, long joinSlack) {
    grid_.prepare(frame.width, frame.height, width, height);
    width_ = width, height_ = height, columnUnit_ = columnUnit, rowUnit_ = rowUnit, bandRows_ = bandRows;
    joinSlack_ = joinSlack;
    pieces_.clear();
    std::swap(before_, last_);
    beforeKept_ = lastKept_ && before_.width == frame.width && before_.height == frame.height;
    last_.width = frame.width;
    last_.height = frame.height;
    last_.attributes.assign(frame.pixels, frame.pixels + frame.pixelCount());
    last_.rgb = frame.rgb();
    lastKept_ = true;
    for (const PixelBox& changed : regions_.take(frame)) {
        const PixelBox box = grid_.outputBox(changed);
        if (!box.empty()) add(box);  // else pixels that no image pixel shows
    }
    return pieces_;
}

PixelBox ImagePieces::widened(PixelBox box) const {
    return {fromUnit(box.columns, columnUnit_, columnUnit_, width_), fromUnit(box.rows, rowUnit_, bandRows_, height_)};
}

void ImagePieces::add(PixelBox box) {
    // A piece that takes in few pixels more as one with a piece already taken joins it; the joined
    // piece may then join another. Pieces may overlap: each shows the same picture.
    box = widened(box);
    for (std::size_t k = 0; k < pieces_.size();) {
        const PixelBox& piece = pieces_[k];
        const PixelBox both = widened(joined(piece, box));
        if (area(both) <= area(piece) + area(box) + joinSlack_) {
            box = both;
            pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(k));
            k = 0;
        } else {
            ++k;
        }
    }
    pieces_.push_back(box);
}

}  // namespace aw
