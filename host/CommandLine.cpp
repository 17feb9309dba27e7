/*
 * Turns the words of a command line into an Options, or throws UsageError. Each word passes
 * through one loop: an inline value is split off, the name is entered in the set of options given,
 * and a chain of comparisons picks the branch that fetches the value and has it range-checked by
 * the helpers. Rules that join two options wait until after the loop, so the order of the words
 * does not matter.
 */
#include "host/CommandLine.h"

#include <cmath>
#include <set>

#include "host/DecimalNumber.h"

namespace aw {

namespace {

// Both bounds are inclusive, so --speed takes 0.25 and 64 themselves.
double parseNumber(const std::string& option, const std::string& text, double lo, double hi) {
    const std::optional<double> v = parseDecimal(text);
    if (!v || *v < lo || *v > hi) throw UsageError("bad value \"" + text + "\" for " + option);
    return *v;
}

// The range is checked first, then the fraction: for --scale, 2.5 lies within 1 to 16 but differs
// from its floor, 2, and is refused.
double parseWholeNumber(const std::string& option, const std::string& text, double lo, double hi) {
    const double v = parseNumber(option, text, lo, hi);
    if (v != std::floor(v)) throw UsageError("bad value \"" + text + "\" for " + option + ": expected a whole number");
    return v;
}

// The cast loses nothing: the value is already whole and lies between two int bounds.
int parseInteger(const std::string& option, const std::string& text, int lo, int hi) {
    return static_cast<int>(parseWholeNumber(option, text, lo, hi));
}

// What a --report run uses; it presses the keys itself and writes no pictures.
const std::set<std::string> kReportOptions = {"--report", "--headless", "--start-time", "--without-mode", "--trace",
                                              "--trace-limit"};

}  // namespace

// The first word is read as an option too, so the caller must leave out the program name.
Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    std::set<std::string> given;  // each option once; --without-mode once per mode
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // Only the first = splits, so --trace=a=b gives the value a=b.
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // Both spellings count as one option, so -h together with --help is a repeat.
        const std::string name = arg == "-h" ? "--help" : arg;
        if (name != "--without-mode" && !given.insert(name).second) {
            throw UsageError("option " + name + " given more than once");
        }
        // An inline value wins, even an empty one. Otherwise the next word is taken, whatever it
        // looks like, and i moves past it so that the loop does not read it as an option. A second
        // call could take a second word, so each branch calls this once.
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
        else if (arg == "--record") o.recordPath = value();
        else if (arg == "--record-scale") o.recordScale = parseInteger(arg, value(), 1, kMaxRecordScale);
        else if (arg == "--scale") o.scale = parseInteger(arg, value(), 1, 16);
        else if (arg == "--speed") {
            // Kept in v because it is compared with max before it is parsed; max leaves o.speed as
            // it was.
            const std::string v = value();
            if (v == "max") o.speedMax = true;
            else o.speed = parseNumber(arg, v, 0.25, 64);
        } else if (arg == "--without-mode") {
            const std::string v = value();
            // The key joins option and mode with a space, as in "--without-mode 320x200x4", so
            // both modes can be given but neither twice.
            if (!given.insert(arg + " " + v).second) throw UsageError("option --without-mode " + v + " given more than once");
            // The plain name goes in as well, for the --report check below, which passes over keys
            // with a space.
            given.insert(arg);
            if (v == modeInfo(ScreenMode::cga320x200x4).name) o.withoutModes.push_back(ScreenMode::cga320x200x4);
            else if (v == modeInfo(ScreenMode::ega640x350x16).name) o.withoutModes.push_back(ScreenMode::ega640x350x16);
            else throw UsageError("bad value \"" + v + "\" for --without-mode: expected 320x200x4 or 640x350x16");
        } else {
            // No value has been fetched on this path, so args[i] is still the whole word as typed,
            // with any =value.
            throw UsageError("unknown option \"" + args[i] + "\"");
        }
    }
    if (o.terminal && o.headless) throw UsageError("--terminal and --headless exclude each other");
    if (given.count("--trace-limit") && !o.tracePath) throw UsageError("--trace-limit needs --trace");
    if (o.report) {
        // The set is sorted, so of several unsuitable options the message names the first in that
        // order: --fullscreen before --scale, however they were typed.
        for (const std::string& option : given) {
            if (option.find(' ') == std::string::npos && !kReportOptions.count(option)) {
                throw UsageError("--report runs the show by itself and takes no " + option +
                                 " (only --start-time, --without-mode, --trace, --trace-limit)");
            }
        }
    }
    return o;
}

// The ranges are written out by hand, so a bound changed in parseCommandLine, such as 0.25 to 64
// for --speed, must be changed here as well.
const char* usageText() {
    return "usage: arcweavers [options]\n"
           "  --headless               run without a window; emulated time runs free\n"
           "  --terminal               run in this terminal (text mode only)\n"
           "  --start-time SECONDS     time of day at start (seeds the random sequence)\n"
           "  --keys SCRIPT            scripted keystrokes: KEY (at the next wait) or KEY@T\n"
           "                           (T emulated seconds after the previous scripted key)\n"
           "  --until SECONDS          end a headless run at this emulated time\n"
           "  --trace FILE             write one line per service call\n"
           "  --trace-limit BYTES      end the run (exit 1) when the trace would pass BYTES\n"
           "                           (default 1073741824, 1 GiB)\n"
           "  --snapshot DIR           write a PNG at every wait for a key and at the end\n"
           "  --without-mode MODE      a display without 320x200x4 or 640x350x16\n"
           "  --speed X|max            emulated seconds per wall second (0.25-64, default 1)\n"
           "  --scale N                window size as a multiple of 640x480\n"
           "  --fullscreen             start full screen (Alt+Enter toggles)\n"
           "  --record FILE            record the run (.mp4 .mkv .webm .gif)\n"
           "  --record-scale N         size of the recording, 640x480 times N (1-4, default 2;\n"
           "                           ffmpeg's threads are bounded so that it stays within 1 GB)\n"
           "  --report                 print each pattern's emulated drawing time (with only\n"
           "                           --start-time, --without-mode, --trace, --trace-limit)\n"
           "  --help, --version\n"
           "Each option is given once (--without-mode once per mode); numbers are plain decimals.\n";
}

const char* versionText() { return "arcweavers 1.0.0\n"; }

}  // namespace aw
