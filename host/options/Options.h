#pragma once
// What a run is asked for: where it plays, its pace and look, its keys, its outputs. The command
// line and the page's address both give these; the show itself takes none.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/ScreenMode.h"
#include "host/crt/CrtLook.h"
#include "host/options/KeyScript.h"
#include "host/options/OptionTable.h"
#include "host/options/Speed.h"

namespace aw {

// What the terminal host draws the graphics modes with (--terminal-graphics), in the order of
// the option's choices.
enum class TerminalGraphics { automatic, kitty, sixel, iterm, symbols, none };
static_assert(kTerminalGraphicsNames.size() == static_cast<std::size_t>(TerminalGraphics::none) + 1);
const char* terminalGraphicsName(TerminalGraphics graphics);  // as the option writes it

// The largest --record-scale.
inline constexpr int kMaxRecordScale = static_cast<int>(optionRow("--record-scale").high);

// Each option's default is the option table's.
struct Options {
    bool headless = false;
    bool terminal = false;
    bool help = false;
    bool version = false;
    bool report = false;
    bool flashReport = false;
    bool fullscreen = false;
    std::optional<double> startTime;      // seconds since midnight
    std::optional<std::vector<ScriptKey>> keys;  // --keys, parsed
    std::optional<double> until;          // emulated seconds
    std::optional<std::string> tracePath;
    std::uint64_t traceLimitBytes = static_cast<std::uint64_t>(*optionRow("--trace-limit").byDefault);
    std::optional<std::string> snapshotDir;
    std::optional<int> snapshotScale;     // snapshots at 640x480 times this, not native
    std::vector<ScreenMode> withoutModes;
    Speed speed{*optionRow("--speed").byDefault};  // a factor, or unpaced (max)
    std::optional<int> scale;
    std::optional<std::string> recordPath;
    int recordScale = static_cast<int>(*optionRow("--record-scale").byDefault);
    // Watching by itself.
    bool autoPlay = false;
    std::optional<double> autoHold;     // emulated seconds at a wait before the space bar
    std::optional<double> autoEndless;  // emulated seconds of an endless pattern before a key
    bool loop = false;
    std::optional<int> pattern;         // the row to start at, 1-26
    bool list = false;
    bool overlay = false;
    bool kiosk = false;                   // --kiosk: an unattended screen
    std::optional<bool> flashGuard;       // --flash-guard; unset: the host's own default
    LookChoice look;                      // --look, --look-set (the window and the page)
    TerminalGraphics terminalGraphics = static_cast<TerminalGraphics>(*optionRow("--terminal-graphics").byDefault);
    double terminalRate = *optionRow("--terminal-rate").byDefault;  // bytes a second the terminal host writes at most
};

}  // namespace aw
