#pragma once
// Lines of text over the picture a viewer is shown (the Alt+H keys, a host's notice), never on the
// show's own screen: a copy of the frame's attributes with the lines drawn at the top left in the
// font of the mode whose size the frame has, in the palette's brightest attribute on its darkest,
// so that every presenter that takes a frame (sharp or in the CRT look) shows them the same way.
// Lines too long for the picture are wrapped at spaces.
#include <cstdint>
#include <string>
#include <vector>

#include "display/FrameView.h"

namespace aw {

class OverlayPicture {
public:
    // The frame with the lines over it, or the frame itself with no lines. The view borrows this
    // object's copy until the next call; its generation changes whenever the frame or the lines do.
    FrameView over(const FrameView& frame, const std::vector<std::string>& lines);

    // The lines as drawn on a picture `columns` characters wide.
    static std::vector<std::string> wrapped(const std::vector<std::string>& lines, int columns);

private:
    std::vector<std::uint8_t> pixels_;
    std::vector<std::string> lines_;
    std::uint64_t frameGeneration_ = 0;
    std::uint64_t generation_ = 0;  // counts drawings; the high bit keeps them apart from the show's
};

}  // namespace aw
