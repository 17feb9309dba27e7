#pragma once
// What a run is asked for: where it plays, its pace and look, its keys, its outputs. The command
// line and the page's address both give these; the show itself takes none.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "display/ScreenMode.h"
#include "host/crt/CrtLook.h"
#include "host/options/Speed.h"

namespace aw {

// What the terminal host draws the graphics modes with (--terminal-graphics).
enum class TerminalGraphics { automatic, kitty, sixel, iterm, symbols, none };
const char* terminalGraphicsName(TerminalGraphics graphics);  // as the option writes it
// A trace ends the run when it would grow past its limit (--trace-limit BYTES).
inline constexpr std::uint64_t kDefaultTraceLimitBytes = std::uint64_t{1} << 30;
inline constexpr double kMaxTraceLimitBytes = 9007199254740992.0;  // 2^53, every whole number below it exact

// The largest --record-scale: frames of 2560 x 1920, which every encoder takes within 1 GB.
inline constexpr int kMaxRecordScale = 4;

struct Options {
    bool headless = false;
    bool terminal = false;
    bool help = false;
    bool version = false;
    bool report = false;
    bool fullscreen = false;
    std::optional<double> startTime;      // seconds since midnight
    std::optional<std::string> keys;      // key script
    std::optional<double> until;          // emulated seconds
    std::optional<std::string> tracePath;
    std::uint64_t traceLimitBytes = kDefaultTraceLimitBytes;
    std::optional<std::string> snapshotDir;
    std::optional<int> snapshotScale;     // snapshots at 640x480 times this, not native
    std::vector<ScreenMode> withoutModes;
    Speed speed;                          // --speed: a factor, or unpaced (max)
    std::optional<int> scale;
    std::optional<std::string> recordPath;
    std::optional<int> recordScaleGiven;
    int recordScale = 2;
    // Watching by itself.
    bool autoPlay = false;
    std::optional<double> autoHold;     // emulated seconds at a wait before the space bar
    std::optional<double> autoEndless;  // emulated seconds of an endless pattern before a key
    bool loop = false;
    std::optional<int> pattern;         // the row to start at, 1-26
    bool list = false;
    bool overlay = false;
    LookChoice look;                      // --look, --look-set (the window and the page)
    TerminalGraphics terminalGraphics = TerminalGraphics::automatic;
    double terminalRate = 2e6;            // bytes a second the terminal host writes at most
};

}  // namespace aw
