#pragma once
// Every option in one table: its name and value, how the value is checked, its range, choices and
// default, where it means something (the hosts, a --report run, the page's address), and its texts
// (--help, the README's table of options, the page's messages). The command line's parser, the
// usage text, the README's table and the page's parameters all come from it, so a range or a
// default is written once: the texts take them from their row through placeholders ({low},
// {high}, {default}, {choices}, ...: OptionTexts.h).
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "display/ScreenMode.h"

namespace aw {

// How a value is written and checked (OptionValue.h parses each kind), and the README's range
// cell for it. X(kind, README range)
//   flag         no value
//   number       a plain decimal from low to high
//   wholeNumber  the same, whole
//   speed        a number, or max (unpaced)
//   rate         bytes a second, with k (thousand) or M (million)
//   choice       one of the row's choices
//   pattern      a row, or a pattern's name in any case
//   lookSetting  NAME=VALUE, one setting of the CRT look (host/crt/CrtLook.h)
//   keyScript    the key-script language (KeyScript.h)
//   text         anything: a path
#define AW_VALUE_KINDS(X)                \
    X(flag, "")                          \
    X(number, "{low}–{high}")            \
    X(wholeNumber, "{low}–{high}")       \
    X(speed, "{low}–{high}, or `max`")   \
    X(rate, "{low}–{high}")              \
    X(choice, "{choices-code}")          \
    X(pattern, "{low}–{high} or a name") \
    X(lookSetting, "")                   \
    X(keyScript, "")                     \
    X(text, "")

enum class ValueKind : unsigned char {
#define AW_KIND_ENUMERATOR(kind, range) kind,
    AW_VALUE_KINDS(AW_KIND_ENUMERATOR)
#undef AW_KIND_ENUMERATOR
};

inline constexpr std::string_view kReadmeRangeOfKind[] = {
#define AW_KIND_RANGE(kind, range) range,
    AW_VALUE_KINDS(AW_KIND_RANGE)
#undef AW_KIND_RANGE
};

// Where an option means something: the hosts a run plays in, a --report run, the page's address,
// and the runs that only print (--list, --version, --help), which take no other option.
namespace hosts {
inline constexpr unsigned window = 1, terminal = 2, headless = 4, report = 8, page = 16;
inline constexpr unsigned list = 32, version = 64, help = 128, flashReport = 256;
inline constexpr unsigned everywhere = window | terminal | headless;  // every run that plays the show
inline constexpr unsigned printing = list | version | help;
}  // namespace hosts

// An option's parameter in the page's address (its name without the leading "--").
struct PageParameter {
    int listed = 0;           // its place where the page lists what it takes
    std::string_view what{};  // "... in the address is not <what>"
    std::string_view give{};  // "give <give>."
};

struct OptionRow {
    std::string_view name{};   // "--speed"
    std::string_view value{};  // the usage's name for its value; empty for a flag
    ValueKind kind = ValueKind::flag;
    double low = 0, high = 0;          // the range of a number, a rate or a pattern's row
    std::optional<double> byDefault{};  // its value when not given (a choice: its index)
    std::optional<double> headlessDefault{};  // its value instead in a headless run that plays by itself
    std::span<const std::string_view> choices{};
    std::string_view oncePer{};  // empty: given once; else once per value ("mode"), or per NAME of NAME=VALUE
    unsigned hosts = hosts::everywhere;
    unsigned playsIn = 0;   // the host a run given this plays in (--headless, --terminal, --report)
    int reportListed = 0;   // its place where the texts list what --report takes (0: not named)
    std::string_view excludes{};  // an option it does not go with
    std::string_view needs{};     // an option it means nothing without
    unsigned needsIn = ~0u;       // the runs where it needs it
    std::string_view noOpValue{};  // a value taken where the row's hosts leave it out, since it asks for what
                                   // the run does anyway (--speed max headless)
    std::string_view impliedBy{}, impliedUnless{};  // it counts as given when impliedBy is and impliedUnless is not
    std::string_view implies{};   // the options it stands for, each counted as given with it ("--auto --loop")
    std::string_view alias{};     // "-h"
    std::string_view hostNote{};  // said after "applies to the window only"
    int group = 0;                // its heading in the usage text (kUsageGroups)
    std::string_view help{};      // its lines in the usage text, '\n' between them
    std::string_view meaning{};   // its cell in the README's table
    PageParameter page{};         // when hosts has hosts::page
};

// The choices, each in the order of what it selects: TerminalGraphics (Options.h), the looks
// chooseLook takes (host/crt/CrtLook.h), the modes a display may lack.
inline constexpr std::array<std::string_view, 6> kTerminalGraphicsNames = {"auto",  "kitty",   "sixel",
                                                                           "iterm", "symbols", "none"};
inline constexpr std::array<std::string_view, 3> kLookNames = {"sharp", "crt", "crt-soft"};
inline constexpr std::array<std::string_view, 2> kFlashGuardNames = {"off", "on"};
inline constexpr std::array<ScreenMode, 2> kModesLeftOut = {ScreenMode::cga320x200x4, ScreenMode::ega640x350x16};
inline constexpr std::array<std::string_view, 2> kModeLeftOutNames = {modeInfo(kModesLeftOut[0]).name,
                                                                      modeInfo(kModesLeftOut[1]).name};

// The usage's first line, its headings (a row's group), and its closing lines.
inline constexpr std::string_view kUsageHead = "usage: arcweavers [options]";
inline constexpr std::string_view kUsageGroups[] = {
    "where it plays (a window by default; the terminal where there is no display):",
    "watching by itself:",
    "keys and time (emulated seconds, the same in every host):",
    "outputs:",
};
inline constexpr std::string_view kUsageTail =
    "keys in the window and the terminal: any key stops a pattern or starts the next,\n"
    "  ESC ends the show, a click in the window is the space bar;\n"
    "  Alt+P pause, Alt+F fast forward (x8), Alt+S screenshot, Alt+G the flash guard,\n"
    "  Alt+Right the next pattern, Alt+Left the one before, Alt+Home the first,\n"
    "  Alt+H these keys over the picture; in the window also Alt+C the CRT look and\n"
    "  Alt+Enter full screen\n"
    "Each option is given once (--without-mode once per mode, --look-set once per\n"
    "setting); numbers are plain decimals.";

inline constexpr OptionRow kOptionTable[] = {
    {.name = "--headless", .hosts = hosts::everywhere | hosts::report | hosts::flashReport, .playsIn = hosts::headless,
     .help = "no window; emulated time runs free; plays by itself",
     .meaning = "no window; emulated time runs as fast as the CPU goes; plays by itself unless `--keys` is given"},
    {.name = "--terminal", .playsIn = hosts::terminal, .excludes = "--headless", .help = "in this terminal",
     .meaning = "in this terminal"},
    // The terminal's options go with a window's run too: it plays in the terminal without a display.
    {.name = "--terminal-graphics", .value = "G", .kind = ValueKind::choice, .byDefault = 0,
     .choices = kTerminalGraphicsNames, .hosts = hosts::window | hosts::terminal,
     .hostNote = "(a window's run plays in the terminal where there is no display)",
     .help = "{choices-serial} (text mode\nonly: the failure page); default {default}",
     .meaning = "what the terminal draws with (see [In a terminal](docs/terminal.md#in-a-terminal)); `none`: the text "
                "mode alone (default `{default}`)"},
    {.name = "--terminal-rate", .value = "BYTES", .kind = ValueKind::rate, .low = 1e3, .high = 1e9, .byDefault = 2e6,
     .hosts = hosts::window | hosts::terminal,
     .hostNote = "(a window's run plays in the terminal where there is no display)",
     .help = "the terminal's output cap a second (k, M; default {default})",
     .meaning = "the terminal's output cap a second, with `k` or `M` (default `{default}`)"},
    // A headless run is unpaced: max says just that, any other speed would be ignored.
    {.name = "--speed", .value = "X|max", .kind = ValueKind::speed, .low = 0.25, .high = 64, .byDefault = 1,
     .hosts = hosts::window | hosts::terminal | hosts::page, .noOpValue = "max",
     .hostNote = "(a headless run is unpaced: it takes only max)",
     .help = "emulated seconds per wall second, {low}-{high} (default {default})",
     .meaning = "emulated seconds per wall second (default {default})",
     .page = {2, "a speed", "a number from {low} to {high} (1 is the show's own pace), or max"}},
    {.name = "--scale", .value = "N", .kind = ValueKind::wholeNumber, .low = 1, .high = 16, .hosts = hosts::window,
     .help = "window size as a whole multiple of 640x480, {low}-{high} (default:\nthe largest 4:3 within 90 % of the desktop, at any size)",
     .meaning = "the window's size as a whole multiple of 640 × 480 (default: the largest 4:3 within 90 % of the "
                "desktop, at any size; a multiple larger than the desktop is capped)"},
    {.name = "--fullscreen", .hosts = hosts::window, .help = "start full screen",
     .meaning = "start full screen (Alt+Enter switches)"},
    {.name = "--look", .value = "NAME", .kind = ValueKind::choice, .byDefault = 0, .choices = kLookNames,
     .hosts = hosts::window | hosts::page, .hostNote = "(snapshots and recordings stay sharp)",
     .help = "{choices-marked}, in the window and on\nthe page (Alt+C switches)",
     .meaning = "how the window and the page show the picture (see [The CRT look](docs/window.md#the-crt-look))",
     .page = {4, "a look", "{choices}"}},
    {.name = "--look-set", .value = "NAME=VALUE", .kind = ValueKind::lookSetting, .oncePer = "setting",
     .hosts = hosts::window | hosts::page, .hostNote = "(snapshots and recordings stay sharp)",
     .help = "one setting of the CRT look (see the README)",
     .meaning = "one setting of the CRT look, each setting once (see [The CRT look](docs/window.md#the-crt-look))",
     .page = {5, "a setting of the CRT look", "NAME=VALUE with a name and range from the README's table of the look"}},

    // A headless run with no key script autoplays.
    {.name = "--auto", .hosts = hosts::everywhere | hosts::page, .impliedBy = "--headless", .impliedUnless = "--keys",
     .group = 1,
     .help = "press the keys: the space bar at a wait, a key in a\npattern that draws until one",
     .meaning = "press the keys for the viewer (autoplay)",
     .page = {6, "a switch", "nothing (?auto plays the show by itself)"}},
    {.name = "--auto-hold", .value = "S", .kind = ValueKind::number, .low = 0, .high = 3600, .byDefault = 4,
     .headlessDefault = 2, .hosts = hosts::everywhere | hosts::page | hosts::flashReport, .needs = "--auto",
     .needsIn = hosts::everywhere | hosts::page, .group = 1,
     .help = "seconds at a wait before the space bar, {low}-{high}\n"
             "(default {default}; {headless-default} in a headless run with no --keys)",
     .meaning = "seconds at a wait before autoplay's space bar (default {default}; {headless-default} headless with no `--keys`)",
     .page = {7, "a time to hold a picture", "seconds at a wait before autoplay's space bar, from {low} to {high}"}},
    {.name = "--auto-endless", .value = "S", .kind = ValueKind::number, .low = 0.1, .high = 3600, .byDefault = 30,
     .hosts = hosts::everywhere | hosts::page | hosts::flashReport, .needs = "--auto",
     .needsIn = hosts::everywhere | hosts::page, .group = 1,
     .help = "seconds of a pattern that draws until a key, {low}-{high}\n(default {default})",
     .meaning = "seconds in a pattern that draws until a key before autoplay's key (default {default})",
     .page = {8, "a time for a pattern that draws until a key", "seconds before autoplay's key, from {low} to {high}"}},
    // A headless loop would never end by itself.
    {.name = "--loop", .hosts = hosts::everywhere | hosts::page, .needs = "--until", .needsIn = hosts::headless,
     .group = 1,
     .help = "start again when the show ends, as on a fresh machine, the key\n"
             "script in the first show only (ESC still ends it; headless, with\n--until)",
     .meaning = "start again when the show ends, each show as on a fresh machine, the key script in the first "
                "only (headless: with `--until`)",
     .page = {9, "a switch", "nothing (?loop starts the show again when it ends)"}},
    {.name = "--pattern", .value = "N|NAME", .kind = ValueKind::pattern, .low = 1, .high = 26,
     .hosts = hosts::everywhere | hosts::page, .group = 1,
     .help = "start at row N, {low}-{high}, or the pattern of that name", .meaning = "start at that row",
     .page = {10, "a pattern of the show", "a number from {low} to {high}"}},
    {.name = "--list", .hosts = hosts::list, .playsIn = hosts::list, .group = 1,
     .help = "print the {patterns} rows, how each ends, and those that\n"
             "flash beyond the limit",
     .meaning = "print the {patterns} rows, how each ends, and those that flash beyond the limit"},
    {.name = "--kiosk", .hosts = hosts::window | hosts::terminal | hosts::page, .implies = "--fullscreen --auto --loop",
     .group = 1,
     .help = "full screen, playing by itself and looping, the pointer\nhidden, the flash guard on (ESC, Alt+F4 end it); in the\nterminal: playing by itself and looping, the flash guard on",
     .meaning = "an unattended screen: full screen, autoplay and loop, the pointer hidden, the flash guard on "
                "(`--flash-guard off` keeps it off; ESC and Alt+F4 end it); in the terminal autoplay and loop with "
                "the flash guard on (see [A kiosk](docs/window.md#a-kiosk))",
     .page = {13, "a switch", "nothing (?kiosk plays by itself, loops and keeps the screen awake)"}},
    // Unset, each host takes its own default: the show as made in the window and the terminal.
    {.name = "--flash-guard", .value = "on|off", .kind = ValueKind::choice, .choices = kFlashGuardNames,
     .hosts = hosts::everywhere | hosts::page | hosts::flashReport, .group = 1,
     .help = "on: hold flashing light back to at most 3 flashes a second;\n"
             "the window and the terminal show the show as made unless it is\n"
             "on (Alt+G switches); --kiosk turns it on",
     .meaning = "`on`: hold flashing light back, so that what the viewer sees flashes at most 3 times a second (see "
                "[Flashing light](docs/flashing-light.md)); the window and the terminal show the show as made unless "
                "it is on (Alt+G switches)",
     .page = {12, "on or off", "on or off"}},
    {.name = "--overlay", .hosts = hosts::window, .group = 1,
     .help = "a caption on the window's picture: the pattern for 2 s\nas it starts, \"press a key\" at a wait",
     .meaning = "a caption on the window's picture: the pattern as it starts, \"press a key\" at a wait"},

    {.name = "--start-time", .value = "SECONDS", .kind = ValueKind::number, .low = 0, .high = 86399.999,
     .hosts = hosts::everywhere | hosts::report | hosts::flashReport | hosts::page, .reportListed = 1, .group = 2,
     .help = "time of day at start, {low}-{high} (seeds the random\nsequence; default: now)",
     .meaning = "the time of day at start (and so the random seed) instead of the real one",
     .page = {1, "a start time", "seconds after midnight, from {low} to {high} (3600 is 1 a.m.)"}},
    {.name = "--keys", .value = "SCRIPT", .kind = ValueKind::keyScript, .hosts = hosts::everywhere | hosts::page,
     .group = 2,
     .help = "scripted keystrokes: KEY (at the next wait) or KEY@T\n"
             "(T emulated seconds after the previous scripted key)",
     .meaning = "scripted keystrokes (see [Key scripts](docs/recording.md#key-scripts))",
     .page = {11, "a key script",
              "keys separated by spaces, each a character or one of {key-names}; a key pressed at the next wait, or "
              "KEY@T, T emulated seconds after the previous one"}},
    {.name = "--until", .value = "SECONDS", .kind = ValueKind::number, .low = 0, .high = 1e7, .group = 2,
     .help = "end the run SECONDS after the shown run starts\n(as KEY@T counts: after --pattern's seek), {low}-{high}",
     .meaning = "end the run that many emulated seconds after the shown run starts (where `KEY@T` counts from: "
                "after `--pattern`'s seek), exit 0"},

    {.name = "--trace", .value = "FILE", .kind = ValueKind::text, .hosts = hosts::everywhere | hosts::report,
     .reportListed = 3, .group = 3, .help = "write one line per service call",
     .meaning = "one line per display-service call (see [Trace format](docs/development.md#trace-format))"},
    // The most a trace may hold: 2^53 bytes, below which every whole number of bytes is exact.
    {.name = "--trace-limit", .value = "BYTES", .kind = ValueKind::wholeNumber, .low = 1, .high = 9007199254740992.0,
     .byDefault = 1073741824.0, .hosts = hosts::everywhere | hosts::report, .reportListed = 4, .needs = "--trace",
     .group = 3, .help = "end the run (exit 1) when the trace would pass BYTES\n(default {default}, {default:GiB})",
     .meaning = "end the run (exit 1) when the trace would pass BYTES, a whole number (default {default:GiB})"},
    {.name = "--snapshot", .value = "DIR", .kind = ValueKind::text, .group = 3,
     .help = "write a PNG at every wait for a key and at the end",
     .meaning = "a PNG of the screen each time the show waits for a key and when it ends"},
    {.name = "--snapshot-scale", .value = "N", .kind = ValueKind::wholeNumber, .low = 1, .high = 8,
     .needs = "--snapshot", .group = 3,
     .help = "snapshots at 640x480 times N, {low}-{high}, as the window shows\nthem (default: the screen's own size)",
     .meaning = "snapshots at 640 × 480 times N by the window's sampling (default: the screen's own size)"},
    {.name = "--record", .value = "FILE", .kind = ValueKind::text, .group = 3,
     .help = "record the run (.mp4 .mkv .webm .gif)",
     .meaning = "record the run to `.mp4`, `.mkv`, `.webm` or `.gif` (see [Video and the "
                "gallery](docs/recording.md#video-and-the-gallery))"},
    // At most frames of 2560 x 1920, which every encoder takes within 1 GB.
    {.name = "--record-scale", .value = "N", .kind = ValueKind::wholeNumber, .low = 1, .high = 4, .byDefault = 2,
     .needs = "--record", .group = 3,
     .help = "size of the recording, 640x480 times N ({low}-{high}, default {default};\n"
             "ffmpeg's threads are bounded so that it stays within 1 GB)",
     .meaning = "the recording's size, 640 × 480 times N (default {default}; `ffmpeg` stays within 1 GB)"},
    {.name = "--report", .hosts = hosts::everywhere | hosts::report, .playsIn = hosts::report, .group = 3,
     .help = "print each pattern's emulated drawing time (with only\n{report})",
     .meaning = "print each pattern's emulated drawing time (see [The pace of the "
                "show](docs/development.md#the-pace-of-the-show))"},
    {.name = "--flash-report", .hosts = hosts::flashReport, .playsIn = hosts::flashReport, .group = 3,
     .help = "print each pattern's most flashes in any one second as a\n"
             "viewer sees them (with only the start time, modes left out,\n"
             "autoplay's timings and the flash guard)",
     .meaning = "print each pattern's most flashes in any one second, as the viewer sees them (see [Flashing "
                "light](docs/flashing-light.md))"},
    {.name = "--without-mode", .value = "MODE", .kind = ValueKind::choice, .choices = kModeLeftOutNames,
     .oncePer = "mode", .hosts = hosts::everywhere | hosts::report | hosts::flashReport | hosts::page,
     .reportListed = 2, .group = 3,
     .help = "a display without {choices}",
     .meaning = "a display that lacks that mode (`setScreenMode` fails with code 5), each mode once",
     .page = {3, "a display mode the page can leave out", "{choices}"}},
    {.name = "--help", .hosts = hosts::help, .playsIn = hosts::help, .alias = "-h", .group = 3},
    {.name = "--version", .hosts = hosts::version, .playsIn = hosts::version, .group = 3},
};

inline constexpr std::size_t kOptionCount = std::size(kOptionTable);

// The row of an option, by its name: a name not in the table does not compile.
consteval std::size_t optionIndex(std::string_view name) {
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        if (kOptionTable[i].name == name) return i;
    }
    throw "no such option";
}
consteval const OptionRow& optionRow(std::string_view name) { return kOptionTable[optionIndex(name)]; }

// The row of an option as the command line writes it (its name or alias), or null.
const OptionRow* findOption(std::string_view nameOrAlias);

}  // namespace aw
