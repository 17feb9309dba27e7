#pragma once
// Which pieces of a terminal image to draw again, for a terminal that keeps what it drew: the
// boxes of the scaled picture that differ from the picture taken last (ChangedRegions, in the
// screen's pixels, carried to the image's by the shared sampling rule), each widened to whole
// units of columnUnit x rowUnit pixels counted from the image's top left (whole cells, so that a
// piece can be placed at a cell; and for sixel whole bands too), overlapping or nearby pieces
// joined into one.
#include <vector>

#include "display/FrameView.h"
#include "host/picture/ChangedRegions.h"
#include "host/picture/PictureSampling.h"

namespace aw {

class ImagePieces {
public:
    // Unchanged pixels a piece may take in rather than be sent as two.
    static constexpr int kJoinSlack = 4096;

    // The pieces of `frame` scaled to width x height; the whole image after forget() or when the
    // picture changed whole. `frame` is then the picture taken.
    const std::vector<PixelBox>& take(const FrameView& frame, int width, int height, int columnUnit, int rowUnit);
    // The terminal lost what it showed: the next picture is drawn whole.
    void forget() { regions_.forget(); }

private:
    void add(PixelBox box);

    ChangedRegions regions_;
    SamplingGrid grid_;
    std::vector<PixelBox> pieces_;
};

}  // namespace aw
