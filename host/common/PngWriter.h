#pragma once
// Writes 0xRRGGBB pixels as an 8-bit RGB PNG, under a temporary name renamed into place when the
// picture is whole; an entry already under the name (a file, a link) is replaced, not written through.
#include <cstdint>
#include <string>

namespace aw {

// Returns an empty string on success, else what went wrong (one message; libpng prints nothing).
std::string writePng(const std::string& path, int width, int height, const std::uint32_t* rgb);

}  // namespace aw
