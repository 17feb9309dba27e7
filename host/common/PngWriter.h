#pragma once
// Writes 0xRRGGBB pixels as an 8-bit RGB PNG.
#include <cstdint>
#include <string>

namespace aw {

// Returns an empty string on success, else what went wrong.
std::string writePng(const std::string& path, int width, int height, const std::uint32_t* rgb);

}  // namespace aw
