#pragma once
// The show as a screensaver's hack: the single-dash arguments XScreenSaver gives its hacks, a way
// in of its own beside the double-dash command line. Where the hack draws:
//   -window-id ID   into that X window (decimal or 0x hexadecimal)
//   -root           into the saver's window (XSCREENSAVER_WINDOW), else the root window
//   -window         a window of its own
//   -fps            taken and ignored (the show draws nothing over its own picture)
// each also spelt with two dashes, as XScreenSaver passes them ("--root"); and with none of the three, the saver's window where XSCREENSAVER_WINDOW names one, else a window
// of its own. Double-dash options may follow (the settings file's --auto-hold, --look, ...): they
// are the command line's own, with autoplay, the loop and the flash guard on by default.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/options/Options.h"

namespace aw {

// Where the hack draws.
struct SaverTarget {
    enum class Kind { ownWindow, rootWindow, foreignWindow };
    Kind kind = Kind::ownWindow;
    std::uint64_t windowId = 0;  // foreignWindow's X window

    bool operator==(const SaverTarget&) const = default;
};

struct SaverCommand {
    SaverTarget target;
    Options options;
};

// Whether the arguments ask for the hack: one of them is a single-dash argument of the hack's.
bool isSaverCommandLine(const std::vector<std::string>& args);

// The hack's target and options. envWindow is XSCREENSAVER_WINDOW's value (nullptr when unset).
// Throws std::invalid_argument on an argument it does not take or a window id that is no X id.
SaverCommand parseSaverCommandLine(const std::vector<std::string>& args, const char* envWindow);

}  // namespace aw
