#include "host/picture/ChangedRegions.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace aw {

namespace {

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL, kHigh = 0x8080808080808080ULL, kOnes = 0x0101010101010101ULL;

// Eight bytes with byte 0 the lowest.
std::uint64_t word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}

// The top bit of each byte of v that is not zero.
std::uint64_t nonZeroBytes(std::uint64_t v) { return (((v & kLow7) + kLow7) | v) & kHigh; }

// The top bit of each byte of `now` whose pixel changes colour: a new attribute, or one recoloured.
std::uint64_t changedBytes(std::uint64_t now, std::uint64_t kept, const std::vector<std::uint8_t>& recoloured) {
    std::uint64_t changed = nonZeroBytes(now ^ kept);
    const std::uint64_t attributes = now & (kOnes * 15);
    for (std::uint8_t a : recoloured) changed |= ~nonZeroBytes(attributes ^ (kOnes * a)) & kHigh;
    return changed;
}

IndexRange joined(IndexRange a, IndexRange b) {
    return a.empty() ? b : IndexRange{std::min(a.first, b.first), std::max(a.end, b.end)};
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
    return a.empty() ? b : PixelBox{joined(a.columns, b.columns), joined(a.rows, b.rows)};
}

int area(const PixelBox& b) { return b.empty() ? 0 : b.columns.size() * b.rows.size(); }

}  // namespace

const std::vector<PixelBox>& ChangedRegions::take(const FrameView& frame) {
    boxes_.clear();
    const int w = frame.width, h = frame.height;
    std::vector<std::uint8_t> recoloured;
    for (int a = 0; a < 16; ++a)
        if (frame.palette[a] != palette_[a]) recoloured.push_back(static_cast<std::uint8_t>(a));
    palette_ = frame.palette;
    if (!kept_ || w != width_ || h != height_ || static_cast<int>(recoloured.size()) > kMostRecoloured) {
        kept_ = true;
        width_ = w;
        height_ = h;
        pixels_.assign(frame.pixels, frame.pixels + frame.pixelCount());
        boxes_.push_back({{0, w}, {0, h}});
        return boxes_;
    }
    for (int band = 0; band < h; band += kBandRows) takeBand(frame, band, recoloured);
    return boxes_;
}

void ChangedRegions::takeBand(const FrameView& frame, int firstRow, const std::vector<std::uint8_t>& recoloured) {
    const int w = frame.width;
    tiles_.assign(static_cast<std::size_t>((w + kTileColumns - 1) / kTileColumns), PixelBox{});
    bool any = false;
    for (int y = firstRow; y < std::min(frame.height, firstRow + kBandRows); ++y) {
        const std::uint8_t* now = frame.pixels + static_cast<std::size_t>(y) * w;
        std::uint8_t* kept = pixels_.data() + static_cast<std::size_t>(y) * w;
        if (recoloured.empty() && std::memcmp(now, kept, static_cast<std::size_t>(w)) == 0) continue;
        const auto mark = [&](int first, int end) {
            PixelBox& tile = tiles_[static_cast<std::size_t>(first / kTileColumns)];
            tile = joined(tile, PixelBox{{first, end}, {y, y + 1}});
            any = true;
        };
        // Word by word: the lowest and highest changed byte of a word bound its change.
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            if (const std::uint64_t c = changedBytes(word(now + x), word(kept + x), recoloured))
                mark(x + std::countr_zero(c) / 8, x + 8 - std::countl_zero(c) / 8);
        }
        for (; x < w; ++x) {
            std::uint8_t last[8] = {kept[x]}, here[8] = {now[x]};
            if (changedBytes(word(here), word(last), recoloured) & 0x80) mark(x, x + 1);
        }
        std::memcpy(kept, now, static_cast<std::size_t>(w));
    }
    if (!any) return;
    // Changed tiles side by side make one box, unless it would hold many more unchanged pixels than
    // one more box costs to draw.
    PixelBox box;
    for (const PixelBox& tile : tiles_) {
        if (tile.empty()) continue;
        const PixelBox both = joined(box, tile);
        const bool adjacent = !box.empty() && tile.columns.first - box.columns.end < kTileColumns;
        if (box.empty() || (adjacent && area(both) <= area(box) + area(tile) + kMergeSlack)) {
            box = both;
        } else {
            boxes_.push_back(box);
            box = tile;
        }
    }
    if (!box.empty()) boxes_.push_back(box);
}

}  // namespace aw
