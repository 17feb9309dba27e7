#pragma once
// The window's title from the show's status line. Under autoplay (--auto, --kiosk) nobody need
// press a key, so at a wait the title says the show is playing by itself.
#include <string>

namespace aw {

std::string windowTitle(const std::string& statusLine, bool autoplay);

}  // namespace aw
