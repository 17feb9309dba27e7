#pragma once
// What the web host asks of its page (web/page.js): the canvas, the keys typed, the browser's
// clock and the address's parameters. The two waits hand control to the browser and return when
// it gives control back; the show's call stack is kept meanwhile.
#include <cstdint>
#include <optional>
#include <string>

#include "host/common/CrtLook.h"

namespace aw::page {

// The browser's monotonic clock (performance.now()), in nanoseconds.
std::int64_t now();
// The local time of day when the page opened, in seconds since midnight.
double startTimeOfDay();
// The address's search part ("?start-time=3600").
std::string query();

// The oldest keystroke typed and not yet taken, if any.
std::optional<std::string> takeKeystroke();

// Shows a picture of width x height pixels, 4 bytes each (red, green, blue, alpha), of the moment
// emulatedSeconds into the show.
void presentRgba(const std::uint8_t* rgba, int width, int height, double emulatedSeconds);

// Hands the page's CRT look (web/crt.js) the shader and the chosen look, once before the first picture.
void chooseLook(const LookChoice& look);

// Yields until the browser's next display refresh.
void waitForRefresh();
// Yields until a key is typed or the time has passed.
void waitForKeyOrTimeout(int milliseconds);

// What the page tells its reader (and the browser test): where the show is, whether it waits
// for a key, and how it ended.
void sceneChanged(int row, const std::string& name);
void waitingChanged(bool waiting);
void showEnded(int status, const std::string& message);

}  // namespace aw::page
