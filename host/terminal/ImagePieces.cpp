#include "host/terminal/ImagePieces.h"

#include <algorithm>

namespace aw {

namespace {

// `range` widened to whole units from 0, within `size`.
IndexRange widened(IndexRange range, int unit, int size) {
    return {range.first / unit * unit, std::min(size, (range.end + unit - 1) / unit * unit)};
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
    return {{std::min(a.columns.first, b.columns.first), std::max(a.columns.end, b.columns.end)},
            {std::min(a.rows.first, b.rows.first), std::max(a.rows.end, b.rows.end)}};
}

long area(const PixelBox& b) { return static_cast<long>(b.columns.size()) * b.rows.size(); }

bool overlap(IndexRange a, IndexRange b) { return a.first < b.end && b.first < a.end; }

}  // namespace

const std::vector<PixelBox>& ImagePieces::take(const FrameView& frame, int width, int height, int columnUnit,
                                               int rowUnit) {
    grid_.prepare(frame.width, frame.height, width, height);
    pieces_.clear();
    for (const PixelBox& changed : regions_.take(frame)) {
        const PixelBox box = grid_.outputBox(changed);
        if (box.empty()) continue;  // pixels that no image pixel shows
        add({widened(box.columns, columnUnit, width), widened(box.rows, rowUnit, height)});
    }
    return pieces_;
}

void ImagePieces::add(PixelBox box) {
    // A piece that overlaps one already taken, or takes in few pixels more as one with it, joins it;
    // the joined piece may then meet another.
    for (std::size_t k = 0; k < pieces_.size();) {
        const PixelBox& piece = pieces_[k];
        const PixelBox both = joined(piece, box);
        const bool overlapping = overlap(piece.columns, box.columns) && overlap(piece.rows, box.rows);
        if (overlapping || area(both) <= area(piece) + area(box) + kJoinSlack) {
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
