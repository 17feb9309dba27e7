#include "host/options/CommandLine.h"

#include <cmath>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "host/options/DecimalNumber.h"

#include "patterns/PatternTable.h"

namespace aw {

namespace {

double parseNumber(const std::string& option, const std::string& text, double lo, double hi) {
    const std::optional<double> v = parseDecimal(text);
    if (!v || *v < lo || *v > hi) throw UsageError("bad value \"" + text + "\" for " + option);
    return *v;
}

double parseWholeNumber(const std::string& option, const std::string& text, double lo, double hi) {
    const double v = parseNumber(option, text, lo, hi);
    if (v != std::floor(v)) throw UsageError("bad value \"" + text + "\" for " + option + ": expected a whole number");
    return v;
}

int parseInteger(const std::string& option, const std::string& text, int lo, int hi) {
    return static_cast<int>(parseWholeNumber(option, text, lo, hi));
}

// A row number (1-26) or a pattern's name, in any case.
int parsePattern(const std::string& text) {
    for (int row = 1; row <= kPatternCount; ++row) {
        const std::string name = kPatternTable[row - 1].name;
        if (name.size() == text.size() &&
            std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
            return row;
        }
    }
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        return parseInteger("--pattern", text, 1, kPatternCount);
    }
    throw UsageError("bad value \"" + text + "\" for --pattern: expected 1-26 or a pattern's name (see --list)");
}

struct GraphicsName {
    const char* name;
    TerminalGraphics graphics;
};
constexpr GraphicsName kGraphicsNames[] = {{"auto", TerminalGraphics::automatic}, {"kitty", TerminalGraphics::kitty},
                                           {"sixel", TerminalGraphics::sixel},    {"iterm", TerminalGraphics::iterm},
                                           {"symbols", TerminalGraphics::symbols}, {"none", TerminalGraphics::none}};

TerminalGraphics parseGraphics(const std::string& option, const std::string& text) {
    for (const GraphicsName& g : kGraphicsNames)
        if (text == g.name) return g.graphics;
    throw UsageError("bad value \"" + text + "\" for " + option + ": expected auto, kitty, sixel, iterm, symbols or none");
}

// Bytes a second, with an optional k (thousand) or M (million).
double parseRate(const std::string& option, const std::string& text) {
    const char unit = text.empty() ? '\0' : text.back();
    const double factor = unit == 'k' ? 1e3 : unit == 'M' ? 1e6 : 1;
    const std::string digits = factor == 1 ? text : text.substr(0, text.size() - 1);
    try {
        return parseNumber(option, digits, 1e3 / factor, 1e9 / factor) * factor;
    } catch (const UsageError&) {
        throw UsageError("bad value \"" + text + "\" for " + option + ": expected bytes a second, 1k to 1000M");
    }
}

// What a --report run uses; it presses the keys itself and writes no pictures.
const std::set<std::string> kReportOptions = {"--report", "--headless", "--start-time", "--without-mode", "--trace",
                                              "--trace-limit"};

}  // namespace

std::string patternListText() {
    std::string out;
    for (int row = 1; row <= kPatternCount; ++row) {
        const PatternEntry& p = kPatternTable[row - 1];
        const char* ends = p.ending == PatternEnding::untilKey      ? "draws until a key"
                           : p.ending == PatternEnding::runsIntoNext ? "ends by itself, runs into the next"
                                                                    : "ends by itself, waits for a key";
        const ModeInfo& mode = modeInfo(p.mode);
        const std::string modeText = std::to_string(mode.width) + " x " + std::to_string(mode.height) + " x " +
                                     std::to_string(mode.topAttribute + 1);
        char line[128];
        std::snprintf(line, sizeof line, "%2d  %-20s %-15s %s\n", row, p.name, modeText.c_str(), ends);
        out += line;
    }
    return out;
}

const char* terminalGraphicsName(TerminalGraphics graphics) {
    for (const GraphicsName& g : kGraphicsNames)
        if (g.graphics == graphics) return g.name;
    return "?";
}

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    std::set<std::string> given;  // each option once; --without-mode once per mode
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const std::string name = arg == "-h" ? "--help" : arg;
        if (name != "--without-mode" && name != "--look-set" && !given.insert(name).second) {
            throw UsageError("option " + name + " given more than once");
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
            return args[++i];
        };
        auto flag = [&](bool& target) {
            if (inlineValue) throw UsageError("option " + arg + " takes no value");
            target = true;
        };

        if (arg == "--headless") flag(o.headless);
        else if (arg == "--terminal") flag(o.terminal);
        else if (arg == "--help" || arg == "-h") flag(o.help);
        else if (arg == "--version") flag(o.version);
        else if (arg == "--report") flag(o.report);
        else if (arg == "--fullscreen") flag(o.fullscreen);
        else if (arg == "--start-time") o.startTime = parseNumber(arg, value(), 0, 86399.999);
        else if (arg == "--keys") o.keys = value();
        else if (arg == "--until") o.until = parseNumber(arg, value(), 0, 1e7);
        else if (arg == "--trace") o.tracePath = value();
        else if (arg == "--trace-limit") {
            o.traceLimitBytes = static_cast<std::uint64_t>(parseWholeNumber(arg, value(), 1, kMaxTraceLimitBytes));
        }
        else if (arg == "--snapshot") o.snapshotDir = value();
        else if (arg == "--snapshot-scale") o.snapshotScale = parseInteger(arg, value(), 1, 8);
        else if (arg == "--record") o.recordPath = value();
        else if (arg == "--record-scale") o.recordScale = *(o.recordScaleGiven = parseInteger(arg, value(), 1, kMaxRecordScale));
        else if (arg == "--auto") flag(o.autoPlay);
        else if (arg == "--auto-hold") o.autoHold = parseNumber(arg, value(), 0, 3600);
        else if (arg == "--auto-endless") o.autoEndless = parseNumber(arg, value(), 0.1, 3600);
        else if (arg == "--loop") flag(o.loop);
        else if (arg == "--list") flag(o.list);
        else if (arg == "--overlay") flag(o.overlay);
        else if (arg == "--pattern") o.pattern = parsePattern(value());
        else if (arg == "--scale") o.scale = parseInteger(arg, value(), 1, 16);
        else if (arg == "--look" || arg == "--look-set") {
            const std::string v = value();
            if (arg == "--look-set" && !given.insert(arg + " " + v.substr(0, v.find('='))).second) {
                throw UsageError("option --look-set " + v.substr(0, v.find('=')) + " given more than once");
            }
            const std::string wrong = arg == "--look" ? chooseLook(o.look, v) : setLookParameter(o.look, v);
            if (!wrong.empty()) throw UsageError("bad value \"" + v + "\" for " + arg + ": " + wrong);
        }
        else if (arg == "--terminal-graphics") o.terminalGraphics = parseGraphics(arg, value());
        else if (arg == "--terminal-rate") o.terminalRate = parseRate(arg, value());
        else if (arg == "--speed") {
            const std::string v = value();
            o.speed = v == "max" ? Speed::unpaced() : Speed(parseNumber(arg, v, 0.25, 64));
        } else if (arg == "--without-mode") {
            const std::string v = value();
            if (!given.insert(arg + " " + v).second) throw UsageError("option --without-mode " + v + " given more than once");
            given.insert(arg);
            if (v == modeInfo(ScreenMode::cga320x200x4).name) o.withoutModes.push_back(ScreenMode::cga320x200x4);
            else if (v == modeInfo(ScreenMode::ega640x350x16).name) o.withoutModes.push_back(ScreenMode::ega640x350x16);
            else throw UsageError("bad value \"" + v + "\" for --without-mode: expected 320x200x4 or 640x350x16");
        } else {
            throw UsageError("unknown option \"" + args[i] + "\"");
        }
    }
    if (o.terminal && o.headless) throw UsageError("--terminal and --headless exclude each other");
    if (given.count("--trace-limit") && !o.tracePath) throw UsageError("--trace-limit needs --trace");
    if (o.report) {
        for (const std::string& option : given) {
            if (option.find(' ') == std::string::npos && !kReportOptions.count(option)) {
                throw UsageError("--report runs the show by itself and takes no " + option +
                                 " (only --start-time, --without-mode, --trace, --trace-limit)");
            }
        }
    }
    // An option that means nothing for the run asked for is refused, never silently ignored.
    auto needs = [](bool present, const char* option, bool allowed, const char* why) {
        if (present && !allowed) throw UsageError(std::string(option) + " " + why);
    };
    const bool window = !o.headless && !o.terminal;
    needs(o.scale.has_value(), "--scale", window, "applies to the window only");
    needs(o.fullscreen, "--fullscreen", window, "applies to the window only");
    needs(o.overlay, "--overlay", window, "applies to the window only");
    const bool lookGiven = o.look.crt || o.look.soft ||
                           std::any_of(o.look.set.begin(), o.look.set.end(), [](const auto& v) { return v.has_value(); });
    needs(lookGiven, "--look", window, "applies to the window only (snapshots and recordings stay sharp)");
    needs(o.recordScaleGiven.has_value(), "--record-scale", o.recordPath.has_value(), "needs --record");
    needs(o.snapshotScale.has_value(), "--snapshot-scale", o.snapshotDir.has_value(), "needs --snapshot");
    const bool autoPlaying = o.autoPlay || (o.headless && !o.keys);
    needs(o.autoHold.has_value(), "--auto-hold", autoPlaying, "needs --auto");
    needs(o.autoEndless.has_value(), "--auto-endless", autoPlaying, "needs --auto");
    return o;
}

const char* usageText() {
    return "usage: arcweavers [options]\n"
           "where it plays (a window by default; the terminal where there is no display):\n"
           "  --headless               no window; emulated time runs free; plays by itself\n"
           "  --terminal               in this terminal\n"
           "  --terminal-graphics G    auto, kitty, sixel, iterm, symbols, or none (text mode\n"
           "                           only: the failure page); default auto\n"
           "  --terminal-rate BYTES    the terminal's output cap a second (k, M; default 2M)\n"
           "  --speed X|max            emulated seconds per wall second, 0.25-64 (default 1)\n"
           "  --scale N                window size as a multiple of 640x480, 1-16 (default:\n"
           "                           the largest that fits the desktop)\n"
           "  --fullscreen             start full screen\n"
           "  --look NAME              sharp (default), crt or crt-soft, in the window and on\n"
           "                           the page (Alt+C switches)\n"
           "  --look-set NAME=VALUE    one setting of the CRT look (see the README)\n"
           "watching by itself:\n"
           "  --auto                   press the keys: the space bar at a wait, a key in a\n"
           "                           pattern that draws until one\n"
           "  --auto-hold S            seconds at a wait before the space bar, 0-3600\n"
           "                           (default 4; 2 in a headless run with no --keys)\n"
           "  --auto-endless S         seconds of a pattern that draws until a key, 0.1-3600\n"
           "                           (default 30)\n"
           "  --loop                   start again when the show ends (ESC still ends it)\n"
           "  --pattern N|NAME         start at row N, 1-26, or the pattern of that name\n"
           "  --list                   print the 26 rows and how each ends\n"
           "  --overlay                a caption on the window's picture: the pattern for 2 s\n"
           "                           as it starts, \"press a key\" at a wait\n"
           "keys and time (emulated seconds, the same in every host):\n"
           "  --start-time SECONDS     time of day at start, 0-86399.999 (seeds the random\n"
           "                           sequence; default: now)\n"
           "  --keys SCRIPT            scripted keystrokes: KEY (at the next wait) or KEY@T\n"
           "                           (T emulated seconds after the previous scripted key)\n"
           "  --until SECONDS          end the run at this emulated time, 0-10000000\n"
           "outputs:\n"
           "  --trace FILE             write one line per service call\n"
           "  --trace-limit BYTES      end the run (exit 1) when the trace would pass BYTES\n"
           "                           (default 1073741824, 1 GiB)\n"
           "  --snapshot DIR           write a PNG at every wait for a key and at the end\n"
           "  --snapshot-scale N       snapshots at 640x480 times N, 1-8, as the window shows\n"
           "                           them (default: the screen's own size)\n"
           "  --record FILE            record the run (.mp4 .mkv .webm .gif)\n"
           "  --record-scale N         size of the recording, 640x480 times N (1-4, default 2;\n"
           "                           ffmpeg's threads are bounded so that it stays within 1 GB)\n"
           "  --report                 print each pattern's emulated drawing time (with only\n"
           "                           --start-time, --without-mode, --trace, --trace-limit)\n"
           "  --without-mode MODE      a display without 320x200x4 or 640x350x16\n"
           "  --help, --version\n"
           "keys in the window: any key stops a pattern or starts the next, ESC ends the show;\n"
           "  Alt+P pause, Alt+F fast forward (x8), Alt+S screenshot, Alt+C the CRT look,\n"
           "  Alt+Enter full screen\n"
           "Each option is given once (--without-mode once per mode, --look-set once per\n"
           "setting); numbers are plain decimals.\n";
}

const char* versionText() { return "arcweavers 1.0.0\n"; }

}  // namespace aw
