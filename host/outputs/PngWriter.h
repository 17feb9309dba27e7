#pragma once
// PNG files, each written under a temporary name renamed into place when the picture is whole; an
// entry already under the name (a file, a link) is replaced, not written through.
//  - writeIndexedPng: a picture of the 16 attributes, as 4-bit palette indices with the 16 colours
//    they show (the screen's pictures: snapshots, screenshots; in memory, the terminal's images);
//  - writePng: 0xRRGGBB pixels as 8-bit RGB (pictures of any colours: the contact sheet, the icon).
#include <array>
#include <cstdint>
#include <string>

namespace aw {

struct IndexedPicture {
    int width = 0, height = 0;
    const std::uint8_t* indices = nullptr;    // one a pixel, row by row; only the low 4 bits count
    std::array<std::uint32_t, 16> palette{};  // the colour of each index, 0xRRGGBB
};

// Each returns an empty string on success, else what went wrong (one message; libpng prints nothing).
std::string writeIndexedPng(const std::string& path, const IndexedPicture& picture);
// The same picture as PNG bytes in memory (an image for a terminal); into `bytes`, which is empty
// when the encoding failed.
void encodeIndexedPng(const IndexedPicture& picture, std::string& bytes);
std::string writePng(const std::string& path, int width, int height, const std::uint32_t* rgb);

}  // namespace aw
