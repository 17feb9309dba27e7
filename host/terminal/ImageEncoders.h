#pragma once
// The picture as one terminal image, scaled to width x height by the shared sampling rule, so a
// terminal shows what a snapshot scaled by that rule shows:
//  - sixel: the 16 attributes are the image's 16 colour registers (what a VT340 has), run-length
//    coded band by band;
//  - kitty and iTerm2: a PNG of 4-bit pixels over the 16 colours, base64 in the protocol's
//    escape sequence (kitty's in chunks, replacing the image it showed before).
// Each appends the escape sequences to `out`; the cursor is where the image's top left goes.
#include <cstdint>
#include <string>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/PictureSampling.h"

namespace aw {

class SixelImage {
public:
    void encode(const FrameView& frame, int width, int height, std::string& out);

private:
    SamplingGrid grid_;
    std::vector<std::uint8_t> bits_;  // for each attribute and column, the band's rows it lights
};

class PngImage {
public:
    // The picture as PNG file bytes.
    const std::string& encode(const FrameView& frame, int width, int height);

private:
    std::string png_;
};

void appendKittyImage(const std::string& png, std::string& out);
// width x height: the image's size in pixels, which iTerm2 is told to keep.
void appendItermImage(const std::string& png, int width, int height, std::string& out);
// kitty keeps images apart from the text: this removes the one the show placed.
extern const char kKittyDeleteImage[];

void appendBase64(std::string& out, const std::uint8_t* data, std::size_t size);

}  // namespace aw
