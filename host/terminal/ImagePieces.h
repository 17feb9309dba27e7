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
#include "host/picture/FrameScaler.h"
#include "host/picture/PictureSampling.h"

namespace aw {

class ImagePieces {
public:
    // The pieces of `frame` scaled to width x height; the whole image after forget() or when the
    // picture changed whole. `frame` is then the picture taken.
    const std::vector<PixelBox>& take(const FrameView& frame, int width, int height, int columnUnit, int rowUnit,
                                      int bandRows = 1, long joinSlack = 4096);
    // The terminal lost what it showed: the next picture is drawn whole.
    void forget() {
        regions_.forget();
        lastKept_ = false;
    }
    // The picture the terminal showed before the last take(), while it keeps it (none after
    // forget()): within a piece only the pixels whose colour differs from it need painting.
    const ScreenPicture* before() const { return beforeKept_ ? &before_ : nullptr; }

private:
    void add(PixelBox box);
    PixelBox widened(PixelBox box) const;

    ChangedRegions regions_;
    SamplingGrid grid_;
    int width_ = 0, height_ = 0, columnUnit_ = 1, rowUnit_ = 1, bandRows_ = 1;
    long joinSlack_ = 0;
    std::vector<PixelBox> pieces_;
    ScreenPicture before_, last_;
    bool beforeKept_ = false, lastKept_ = false;
};

}  // namespace aw
