#pragma once
// The program's icon, drawn from the show's own title picture: the title is run on a machine of
// its own to its finished picture, and a square of it around the first "ARC" is taken at the
// screen's own pixels.
#include <cstdint>
#include <vector>

namespace aw {

struct IconPicture {
    int size = 0;                      // width and height
    std::vector<std::uint32_t> rgb;    // 0xRRGGBB, row by row
};

IconPicture titleIcon();

}  // namespace aw
