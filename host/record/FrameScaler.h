#pragma once
// Scales the screen to a recording's 4:3 frame. Every mode is shown at the shape of a 640 x 480
// display (640 x 350 and 320 x 200 pixels are not square): a frame is 640*scale x 480*scale, and
// each output pixel shows the source pixel under its centre (nearest neighbour, no blending), so
// a lossless recording holds exactly the attributes of the screen.
#include <array>
#include <cstdint>
#include <vector>

#include "display/RasterSurface.h"

namespace aw {

// The screen at one moment: its attributes and the colours they show.
struct ScreenPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> attributes;  // row by row
    std::array<std::uint32_t, 16> rgb{};   // 0xRRGGBB per attribute

    static ScreenPicture of(const RasterSurface& screen);
};

class FrameScaler {
public:
    explicit FrameScaler(int scale);

    int width() const { return width_; }
    int height() const { return height_; }

    // The source column or row shown at an output column or row, for a source of the given size.
    static int sourceIndex(int out, int outSize, int sourceSize) {
        return static_cast<int>((2LL * out + 1) * sourceSize / (2LL * outSize));
    }

    // width() x height() attributes, row by row.
    void scaleAttributes(const RasterSurface& screen, std::uint8_t* out);
    // width() x height() pixels as packed 8-bit R, G, B, row by row.
    void scaleRgb24(const ScreenPicture& picture, std::uint8_t* out);
    // Planar 4:2:0 in the HD matrix, limited range: the luma plane, then Cb and Cr at half size,
    // each chroma sample the rounded mean of its four pixels.
    void scaleYuv420(const ScreenPicture& picture, std::uint8_t* out);
    std::size_t yuv420Bytes() const { return static_cast<std::size_t>(width_) * height_ * 3 / 2; }

private:
    void prepareMaps(int sourceWidth, int sourceHeight);
    template <class WriteRow>
    void eachRow(const std::uint8_t* source, int sourceWidth, std::uint8_t* out, std::size_t rowBytes,
                 WriteRow writeRow) const;

    int width_, height_;
    int mappedWidth_ = 0, mappedHeight_ = 0;
    std::vector<int> columns_;  // source column of each output column
    std::vector<int> rows_;     // source row of each output row
};

}  // namespace aw
