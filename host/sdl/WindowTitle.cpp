/*
 * Swaps the first waiting phrase in the status line for the playing one under autoplay; a line
 * without that phrase comes back unchanged.
 */
#include "host/sdl/WindowTitle.h"

#include <string_view>

namespace aw {

std::string windowTitle(const std::string& statusLine, bool autoplay) {
    constexpr std::string_view kWaiting = " — press a key";
    constexpr std::string_view kPlaying = " — playing by itself";
    std::string title = statusLine;
    if (!autoplay) return title;
    if (const std::size_t at = title.find(kWaiting); at != std::string::npos) title.replace(at, kWaiting.size(), kPlaying);
    return title;
}

}  // namespace aw
