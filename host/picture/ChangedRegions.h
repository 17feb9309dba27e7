#pragma once
// What a viewer that keeps its last picture (a texture) must draw again: the pixels whose colour
// differs from the picture it drew (a new attribute, or a palette register that changed), as
// boxes. The picture is cut into bands of kBandRows rows and tiles of kTileColumns columns;
// changed tiles next to each other in a band make one box, as tight as their changes, where that
// takes in few unchanged pixels. A new size, or more than kMostRecoloured registers changed at
// once, changes the whole picture.
#include <array>
#include <cstdint>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/PictureSampling.h"

namespace aw {

class ChangedRegions {
public:
    static constexpr int kBandRows = 8, kTileColumns = 32;  // tiles of whole 8-byte words
    // Unchanged pixels a box may take in rather than be cut in two.
    static constexpr int kMergeSlack = 256;
    static constexpr int kMostRecoloured = 4;

    // The boxes of `frame` that differ from the picture taken last (one box of it all after
    // forget()); `frame` is then the picture taken.
    const std::vector<PixelBox>& take(const FrameView& frame);
    // The viewer lost what it drew: the next picture is drawn whole.
    void forget() { kept_ = false; }

private:
    // One band's boxes, the attributes in `recoloured` changed wherever they are.
    void takeBand(const FrameView& frame, int firstRow, const std::vector<std::uint8_t>& recoloured);

    bool kept_ = false;
    int width_ = 0, height_ = 0;
    std::array<std::uint8_t, 16> palette_{};
    std::vector<std::uint8_t> pixels_;
    std::vector<PixelBox> tiles_;  // a band's changes in each of its tiles
    std::vector<PixelBox> boxes_;
};

}  // namespace aw
