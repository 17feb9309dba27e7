/*
 * Turns the program's arguments into Options and builds the texts the program prints about itself.
 * The parser walks the words once, finds each option's row in the option table, and hands the row
 * and its parsed value to a GivenOptions, which refuses repeats. When the words run out, that
 * object checks the options against one another and makes the Options, so a clash is reported
 * after errors in single values.
 */
#include "host/options/CommandLine.h"

#include <cstdio>

#include "host/flash/FlashingPatterns.h"
#include "host/options/GivenOptions.h"
#include "host/options/OptionTexts.h"
#include "patterns/PatternTable.h"

#include "Version.h"  // generated from the project's version

namespace aw {

const char* terminalGraphicsName(TerminalGraphics graphics) {
    return kTerminalGraphicsNames[static_cast<std::size_t>(graphics)].data();
}

Options parseCommandLine(const std::vector<std::string>& args) {
    GivenOptions given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // --name=value or --name value; a flag takes none.
        std::string arg = args[i];
        // Engaged even for an empty value, so "--loop=" is still refused as a flag with a value.
        // The split is at the first '=': "--look-set=glow=0.5" gives the value "glow=0.5".
        std::optional<std::string> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const OptionRow* row = findOption(arg);
        if (!row) throw UsageError("unknown option \"" + args[i] + "\"");
        given.claim(*row);
        if (row->kind == ValueKind::flag) {
            if (inlineValue) throw UsageError("option " + arg + " takes no value");
            given.add(*row, {});
            continue;
        }
        if (!inlineValue && i + 1 >= args.size()) throw UsageError("option " + arg + " needs a value");
        // The next word is taken as it is, even when it starts with "--"; ++i keeps the loop from
        // reading it again as an option.
        const std::string text = inlineValue ? *inlineValue : args[++i];
        given.claimValue(*row, text);
        try {
            given.add(*row, parseOptionValue(*row, text));
        } catch (const BadValue& bad) {
            if (whyIsTheWholeMessage(row->kind)) throw UsageError(bad.why);
            throw UsageError("bad value \"" + text + "\" for " + arg + (bad.why.empty() ? "" : ": " + bad.why));
        }
    }
    return given.options();
}

const char* usageText() {
    // Built at the first call and kept, so the returned pointer stays valid for later callers.
    static const std::string text = usageLines();
    return text.c_str();
}

std::string patternListText() {
    std::string out;
    for (int row = 1; row <= kPatternCount; ++row) {
        const PatternEntry& p = kPatternTable[row - 1];
        const char* ends = p.ending == PatternEnding::untilKey      ? "draws until a key"
                           : p.ending == PatternEnding::runsIntoNext ? "ends by itself, runs into the next"
                                                                    : "ends by itself, waits for a key";
        const ModeInfo& mode = modeInfo(p.mode);
        // Attributes count from 0, so a top attribute of 15 is shown as 16 colours.
        const std::string modeText = std::to_string(mode.width) + " x " + std::to_string(mode.height) + " x " +
                                     std::to_string(mode.topAttribute + 1);
        char line[128];
        std::snprintf(line, sizeof line, "%2d  %-20s %-15s %s", row, p.name, modeText.c_str(), ends);
        out += line;
        if (const auto flashes = flashesOfRow(row)) {
            out += "; flashes beyond the limit (" + std::to_string(flashes->general) + " a second, " +
                   std::to_string(flashes->red) + " red)";
        }
        out += '\n';
    }
    return out;
}

const char* versionText() { return "arcweavers " AW_VERSION "\n"; }

}  // namespace aw
