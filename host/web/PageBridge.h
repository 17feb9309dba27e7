#pragma once
// What the web host asks of its page (web/bridge.js): the canvas, the keys typed, the page's clock
// and the address. The waits hand control to the browser and return when it gives control back;
// the show's call stack is kept meanwhile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/crt/CrtLook.h"

namespace aw::page {

// The page's monotonic clock, in nanoseconds: the browser's (performance.now()), except that it
// stands still while the show is held (paused, or the tab hidden), so the show neither runs
// meanwhile nor catches up afterwards.
std::int64_t now();
// The local time of day when the page opened, in seconds since midnight.
double startTimeOfDay();
// The address's search part ("?start-time=3600") and fragment ("#5").
std::string query();
std::string hash();

// Whether the show is held, and a wait until it is not.
bool held();
void waitWhileHeld();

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

// The address's parameters the page left aside, for the page to name once on its console with
// what it takes (`takes`: "start-time, speed, ... and kiosk"), so a mistyped one is seen.
void leftAside(const std::vector<std::string>& names, const std::string& takes);

// The flash guard: the page decides at the start whether it is on, from the address (`given`:
// ?flash-guard=on|off; `kiosk`: ?kiosk), the choice remembered from an earlier visit, or the
// viewer's answer to the first visit's notice (the show is held while the notice is up); the
// viewer may switch it while the show plays (the page calls the exported aw_flash_guard).
void chooseFlashGuard(std::optional<bool> given, bool kiosk);
bool flashGuardOn();

// The names of the pattern table's rows, in order, for the page's menu.
void describePatterns(const std::vector<std::string>& names);
// The show starts at a row: it runs unseen until the row begins. passing: the row it has come
// to; arrived: it is there, the same moment as a headless run with the command-line `arguments`
// ("--pattern 7 --auto-hold 4 --auto-endless 30") reaches.
void startingAt(int row);
void passing(int row);
void arrived(const std::string& arguments);

}  // namespace aw::page
