#pragma once
// The caption --overlay puts on the presented picture (never on the show's own screen): the
// pattern's row and name for two seconds when it starts, and "press a key" while the show waits.
#include <cstdint>
#include <string>

#include "display/DisplayMachine.h"

namespace aw {

// The caption for now, or "" for none.
std::string captionText(const Scene& scene, bool waiting, std::int64_t sinceSceneStartNs);

// Draws the caption at the bottom left of a picture of RGB pixels (rows `pitch` pixels apart),
// white on black, in the font of the mode whose size the picture has.
void drawCaption(std::uint32_t* rgb, int width, int height, int pitch, const std::string& text);

}  // namespace aw
