#pragma once
// Palette pictures as small PNG files for the terminal's images: the palette holds only the
// colours the picture shows, so a piece of two colours is stored at 1 bit a pixel, of four at 2,
// else 4; each row is stored unfiltered, or Up where it repeats the row above (as most rows of a
// picture scaled up do).
#include <array>
#include <cstdint>
#include <string>

namespace aw {

// width x height attributes (0-15), row by row, shown in `rgb` (0xRRGGBB each): the PNG file's
// bytes into `png` (replaced).
void encodeCompactPng(const std::uint8_t* attributes, int width, int height, const std::array<std::uint32_t, 16>& rgb,
                      std::string& png);

}  // namespace aw
