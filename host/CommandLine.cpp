#include "host/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace aw {

namespace {

double parseNumber(const std::string& option, const std::string& text, double lo, double hi) {
    char* end = nullptr;
    errno = 0;
    const double v = text.empty() ? NAN : std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) {
        throw UsageError("bad value \"" + text + "\" for " + option);
    }
    return v;
}

int parseInteger(const std::string& option, const std::string& text, int lo, int hi) {
    const double v = parseNumber(option, text, lo, hi);
    if (v != std::floor(v)) throw UsageError("bad value \"" + text + "\" for " + option + ": expected a whole number");
    return static_cast<int>(v);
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

}  // namespace

const char* terminalGraphicsName(TerminalGraphics graphics) {
    for (const GraphicsName& g : kGraphicsNames)
        if (g.graphics == graphics) return g.name;
    return "?";
}

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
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
        else if (arg == "--snapshot") o.snapshotDir = value();
        else if (arg == "--record") o.recordPath = value();
        else if (arg == "--record-scale") o.recordScale = parseInteger(arg, value(), 1, 8);
        else if (arg == "--scale") o.scale = parseInteger(arg, value(), 1, 16);
        else if (arg == "--terminal-graphics") o.terminalGraphics = parseGraphics(arg, value());
        else if (arg == "--terminal-rate") o.terminalRate = parseRate(arg, value());
        else if (arg == "--speed") {
            const std::string v = value();
            if (v == "max") o.speedMax = true;
            else o.speed = parseNumber(arg, v, 0.25, 64);
        } else if (arg == "--without-mode") {
            const std::string v = value();
            if (v == modeInfo(ScreenMode::cga320x200x4).name) o.withoutModes.push_back(ScreenMode::cga320x200x4);
            else if (v == modeInfo(ScreenMode::ega640x350x16).name) o.withoutModes.push_back(ScreenMode::ega640x350x16);
            else throw UsageError("bad value \"" + v + "\" for --without-mode: expected 320x200x4 or 640x350x16");
        } else {
            throw UsageError("unknown option \"" + args[i] + "\"");
        }
    }
    if (o.terminal && o.headless) throw UsageError("--terminal and --headless exclude each other");
    return o;
}

const char* usageText() {
    return "usage: arcweavers [options]\n"
           "  --headless               run without a window; emulated time runs free\n"
           "  --terminal               run in this terminal (in a window's place)\n"
           "  --terminal-graphics G    auto, kitty, sixel, iterm, symbols, or none (text mode\n"
           "                           only: the failure page); default auto\n"
           "  --terminal-rate BYTES    the terminal's output cap a second (k, M; default 2M)\n"
           "  --start-time SECONDS     time of day at start (seeds the random sequence)\n"
           "  --keys SCRIPT            scripted keystrokes: KEY (at the next wait) or KEY@T\n"
           "                           (T emulated seconds after the previous scripted key)\n"
           "  --until SECONDS          end a headless run at this emulated time\n"
           "  --trace FILE             write one line per service call\n"
           "  --snapshot DIR           write a PNG at every wait for a key and at the end\n"
           "  --without-mode MODE      a display without 320x200x4 or 640x350x16\n"
           "  --speed X|max            emulated seconds per wall second (0.25-64, default 1)\n"
           "  --scale N                window size as a multiple of 640x480\n"
           "  --fullscreen             start full screen (Alt+Enter toggles)\n"
           "  --record FILE            record the run (.mp4 .mkv .webm .gif)\n"
           "  --record-scale N         size of the recording (default 2)\n"
           "  --report                 print each pattern's emulated drawing time\n"
           "  --help, --version\n";
}

const char* versionText() { return "arcweavers 1.0.0\n"; }

}  // namespace aw
