#pragma once
// The show's finished title picture, drawn by the show itself on a machine of its own. The page's
// app icons are made from the whole picture; the program's icon is a square of it around the
// first "ARC", at the screen's own pixels.
#include <cstdint>
#include <vector>

namespace aw {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
};

// Runs the show until the title's picture is complete and stops it there; no pixels if the show
// failed before that.
RgbPicture finishedTitlePicture();

struct IconPicture {
    int size = 0;                      // width and height
    std::vector<std::uint32_t> rgb;    // 0xRRGGBB, row by row
};

IconPicture titleIcon();

}  // namespace aw
