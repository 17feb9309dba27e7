#pragma once
// Scales the screen to a recording's 4:3 frame. Every mode is shown at the shape of a 640 x 480
// display (640 x 350 and 320 x 200 pixels are not square): a frame is 640*scale x 480*scale, by
// the shared sampling rule, so a lossless recording holds exactly the attributes of the screen.
#include <array>
#include <cstdint>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/PaletteLookup.h"
#include "host/picture/PictureSampling.h"

namespace aw {

// A frame kept after the screen has moved on (for the encoder's worker): its own copy of the
// attributes and the colours they showed.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> attributes;  // row by row
    std::array<std::uint32_t, 16> rgb{};   // 0xRRGGBB per attribute

    static ScreenPicture of(const FrameView& frame);
};

class FrameScaler {
public:
    explicit FrameScaler(int scale);

    int width() const { return width_; }
    int height() const { return height_; }

    // width() x height() attributes, row by row.
    void scaleAttributes(const FrameView& frame, std::uint8_t* out);
    // width() x height() pixels as packed 8-bit R, G, B, row by row.
    void scaleRgb24(const ScreenPicture& picture, std::uint8_t* out);
    // Planar 4:2:0 in the HD matrix, limited range: the luma plane, then Cb and Cr at half size,
    // each chroma sample the rounded mean of its four pixels.
    void scaleYuv420(const ScreenPicture& picture, std::uint8_t* out);
    std::size_t yuv420Bytes() const { return static_cast<std::size_t>(width_) * height_ * 3 / 2; }

private:
    // The attributes at the frame's size through `table`, row by row.
    template <std::size_t N>
    void scaleRows(const std::uint8_t* attributes, int sourceWidth, int sourceHeight, const PixelTable<N>& table,
                   std::uint8_t* out);

    int width_, height_;
    SamplingGrid grid_;
};

}  // namespace aw
