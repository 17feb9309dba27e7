#pragma once
// The picture as terminal images, scaled to width x height by the shared sampling rule, so a
// terminal shows what a snapshot scaled by that rule shows:
//  - sixel: the 16 attributes are the image's 16 colour registers (what a VT340 has), band by
//    band, each band's colours painted largest first over the pixels of the colours still to come
//    (which then paint over them), so runs stay long;
//  - kitty and iTerm2: a PNG over the colours it shows (CompactPng), base64 in the protocol's
//    escape sequence (kitty's in chunks, replacing the image it showed before).
// Each can give one box of the scaled picture alone: the piece a terminal that keeps the rest
// needs drawn again. Each appends the escape sequences to `out`; the cursor is where the image's
// (or the piece's) top left goes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/FrameScaler.h"
#include "host/picture/PictureSampling.h"

namespace aw {

class SixelImage {
public:
    void encode(const FrameView& frame, int width, int height, std::string& out);
    // The pixels of `box` of the picture scaled to width x height, as an image of the box's size;
    // with the picture the terminal shows there (`before`, of the frame's size), only the pixels
    // whose colour differs from it, the others left as they are. False (and nothing appended)
    // when no pixel of the box differs.
    bool encode(const FrameView& frame, int width, int height, PixelBox box, std::string& out,
                const ScreenPicture* before = nullptr);

private:
    void choose(unsigned attribute, std::string& out);
    // count: the pixels to be painted in each attribute; used: the attributes the band shows.
    void appendBand(int width, const std::array<int, 16>& count, unsigned used, std::string& out);

    SamplingGrid grid_;
    std::vector<std::uint8_t> bits_;  // for each attribute and column, the band's rows it lights
    std::vector<std::uint8_t> kept_;  // for each column, the band's rows that keep their colour
    std::vector<std::uint8_t> rest_;  // for each column, the band's rows still to be painted
    std::array<std::uint32_t, 16> rgb_{};
    unsigned defined_ = 0;            // the registers defined in this image
};

class PngImage {
public:
    // The picture as PNG file bytes.
    const std::string& encode(const FrameView& frame, int width, int height);
    // The pixels of `box` of the picture scaled to width x height, as a PNG of the box's size.
    const std::string& encode(const FrameView& frame, int width, int height, PixelBox box);

private:
    SamplingGrid grid_;
    std::vector<std::uint8_t> indices_;
    std::string png_;
};

void appendKittyImage(const std::string& png, std::string& out);
// A piece of the image appendKittyImage placed, painted over it at pixel (x, y) of the image.
void appendKittyPiece(const std::string& png, int x, int y, std::string& out);
// width x height: the image's size in pixels, which iTerm2 is told to keep.
void appendItermImage(const std::string& png, int width, int height, std::string& out);
// kitty keeps images apart from the text: this removes the one the show placed.
extern const char kKittyDeleteImage[];

void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size);

}  // namespace aw
