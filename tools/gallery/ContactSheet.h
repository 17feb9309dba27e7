#pragma once
// A contact sheet: pictures shrunk to 4:3 thumbnails in a grid, each named underneath in the
// adapter's own 8 x 14 font.
#include <cstdint>
#include <string>
#include <vector>

namespace aw::gallery {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
};

struct SheetLayout {
    int columns = 4;
    int thumbWidth = 320, thumbHeight = 240;
    int gap = 16;
};

// Shrinks (or grows) to width x height, each output pixel the average of the source area it
// covers, averaged in linear light so thin bright lines keep their brightness.
Picture resample(const Picture& source, int width, int height);

// The grid with a heading line, thumbnails in order, left to right, top to bottom.
Picture composeSheet(const std::string& heading, const std::vector<Picture>& pictures,
                     const std::vector<std::string>& names, const SheetLayout& layout = {});

}  // namespace aw::gallery
