// The option table as the parser, the texts and the page read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/options/CommandLine.h"
#include "host/options/OptionTexts.h"
#include "host/options/PageAddress.h"

namespace aw {
namespace {

// Turns a parse into one string so that tables can compare it. Only UsageError is caught, so a bad
// key script has to arrive as one too; another exception would escape and fail the test.
std::string messageOf(const std::vector<std::string>& args) {
    try {
        parseCommandLine(args);
    } catch (const UsageError& e) {
        return e.what();
    }
    return "(accepted)";
}

// The options a row needs given beside it, so that only its own value is on trial.
std::vector<std::string> withWhatItNeeds(const OptionRow& row, const std::string& value) {
    // For --record-scale with 4 this gives --record-scale 4 --record x. Without the partner the
    // parser would refuse the line for that reason, and the test would learn nothing about the
    // range.
    std::vector<std::string> args = {std::string(row.name), value};
    if (!row.needs.empty()) {
        args.push_back(std::string(row.needs));
        // A flag takes no value, so --auto is added alone; after it an "x" would be a stray word.
        if (findOption(row.needs)->kind != ValueKind::flag) args.push_back("x");
    }
    return args;
}

// Writes a number the way the parser reads it. %.6f never gives an exponent, which %g would for
// 10000000, and the parser refuses exponents.
std::string plain(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    std::string s = text;
    // The text always holds a point, so stripping zeros stops there at the latest: 0.250000
    // becomes 0.25, and 10000000.000000 becomes "10000000." with its own zeros kept.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

TEST(OptionTable, EveryRangeTakesBothEndsAndNothingBeyondThem) {
    for (const OptionRow& row : kOptionTable) {
        const bool whole = row.kind == ValueKind::wholeNumber || row.kind == ValueKind::pattern;
        // The other kinds, such as flags and choices, have no low and high to try.
        const bool ranged = whole || row.kind == ValueKind::number || row.kind == ValueKind::speed ||
                            row.kind == ValueKind::rate;
        if (!ranged) continue;
        // The step is the distance tried beyond an end, in the row's own scale: one for whole
        // numbers, 1000 bytes for rates, a thousandth for the rest. For --start-time it goes from
        // 86399.999 to 86400.
        const double step = whole ? 1 : row.kind == ValueKind::rate ? 1000 : 0.001;
        for (const double v : {row.low, row.high}) {
            EXPECT_EQ(messageOf(withWhatItNeeds(row, plain(v))), "(accepted)") << row.name << " " << plain(v);
        }
        // A negative number would be refused for its sign alone and prove nothing about the low
        // end, so a row starting at 0 skips this check.
        if (row.low - step >= 0) {
            EXPECT_NE(messageOf(withWhatItNeeds(row, plain(row.low - step))), "(accepted)") << row.name;
        }
        // At 2^53 adding 1 gives back the same double, so the step grows with the end: 2^53 *
        // 1e-12 is about 9007. For a high of 10000000 the product is only 0.00001, and the step of
        // 0.001 wins.
        const double beyond = row.high + std::max(step, row.high * 1e-12);  // past the last exact whole number too
        EXPECT_NE(messageOf(withWhatItNeeds(row, plain(beyond))), "(accepted)") << row.name << " " << plain(beyond);
    }
}

TEST(OptionTable, DefaultsAreTheOnesOptionsStartWith) {
    // Built without the parser, so these are the struct's own initial values. A default changed
    // there has to be changed in the table as well, since the texts take {default} from the rows.
    const Options o;
    EXPECT_EQ(o.traceLimitBytes, 1u << 30);
    EXPECT_EQ(o.recordScale, 2);
    EXPECT_DOUBLE_EQ(o.terminalRate, 2e6);
    EXPECT_EQ(o.speed, Speed(1.0));
    EXPECT_EQ(o.terminalGraphics, TerminalGraphics::automatic);
    EXPECT_EQ(kMaxRecordScale, 4);
    for (TerminalGraphics g : {TerminalGraphics::automatic, TerminalGraphics::none}) {
        EXPECT_EQ(parseCommandLine({"--terminal-graphics", terminalGraphicsName(g)}).terminalGraphics, g);
    }
}

// Whether a text names an option as a word of its own (not --look in --look-set).
bool names(const std::string& text, std::string_view option) {
    // A hit inside a longer name does not end the search. Looking for --look, the one in
    // --look-set is followed by "-", and the search goes on from the next character.
    for (std::size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
        // At the start of the text a blank is assumed before the name. At its end the index equals
        // size(), where a std::string yields a NUL, so the read stays in bounds but a name there
        // does not count as a word.
        const char before = at ? text[at - 1] : ' ', after = text[at + option.size()];
        const bool wordEnds = after == ' ' || after == ',' || after == '\n' || after == '`';
        if ((before == ' ' || before == '`') && wordEnds) return true;
    }
    return false;
}

// Each text made from the table: every placeholder filled, every option shown.
TEST(OptionTable, TheTextsShowEveryOptionWithEveryPlaceholderFilled) {
    const std::string usage = usageText();
    const std::string readme = readmeOptionsTable();
    // A placeholder that cannot be filled stays in the text as written, so a brace left over shows
    // a row with a wrong or missing value.
    for (const std::string& text : {usage, readme}) EXPECT_EQ(text.find('{'), std::string::npos) << text;
    std::string usageInOneLine = usage;
    // The usage is wrapped, and a line break may fall inside "once per"; with blanks for newlines
    // the phrase can be searched for in one piece.
    std::replace(usageInOneLine.begin(), usageInOneLine.end(), '\n', ' ');
    for (const OptionRow& row : kOptionTable) {
        EXPECT_TRUE(names(usage, row.name)) << row.name;
        EXPECT_TRUE(names(readme, row.name)) << row.name;
        if (!row.oncePer.empty()) {
            EXPECT_NE(usageInOneLine.find(std::string(row.name) + " once per " + std::string(row.oncePer)),
                      std::string::npos)
                << "the usage's closing lines say how often " << row.name << " may be given";
        }
        // hosts is a set of bits. Only rows with the page's bit have their page text tried.
        if (row.hosts & hosts::page) {
            EXPECT_EQ(optionText(row, row.page.give).find('{'), std::string::npos) << row.name;
        }
    }
    // These lists follow the rows, so adding an option that the report or the page takes changes
    // the text expected here.
    EXPECT_EQ(reportTakesText(), "--start-time, --without-mode, --trace, --trace-limit");
    EXPECT_EQ(pageTakesText(), "start-time, speed, without-mode, look, look-set, auto, auto-hold, auto-endless, loop, "
                               "pattern, keys, flash-guard and kiosk");
    EXPECT_EQ(keyNamesText(), "space esc enter tab backspace up down left right home end pgup pgdn ins del f1 to f12");
}

TEST(OptionTable, PlaceholdersTakeTheirRowsNumbersInTheKindsOwnWriting) {
    const OptionRow& rate = optionRow("--terminal-rate");
    // A rate is written with the suffixes its parser takes: the top is 1000M, not 1G, because G is
    // refused as input.
    EXPECT_EQ(optionText(rate, "{low} to {high}, {default}"), "1k to 1000M, 2M");
    EXPECT_EQ(optionText(optionRow("--start-time"), "{low}-{high}"), "0-86399.999");
    EXPECT_EQ(optionText(optionRow("--until"), "{high}"), "10000000");
    // The same default in two units: 1073741824 / 2^30 = 1 GiB.
    EXPECT_EQ(optionText(optionRow("--trace-limit"), "{default}, {default:GiB}"), "1073741824, 1 GiB");
    const OptionRow& look = optionRow("--look");
    // One list of choices in four forms: plain, with a comma before the "or", with the default
    // marked, and each in backquotes for Markdown.
    EXPECT_EQ(optionText(look, "{choices}|{choices-serial}|{choices-marked}|{choices-code}"),
              "sharp, crt or crt-soft|sharp, crt, or crt-soft|sharp (default), crt or crt-soft|"
              "`sharp`, `crt`, `crt-soft`");
    // A placeholder a row cannot fill, or an unknown one, stays as written.
    EXPECT_EQ(optionText(optionRow("--until"), "{default} {nothing}"), "{default} {nothing}");
}

// The messages the scripts and the users read, word for word.
TEST(CommandLine, EachRefusalSaysWhatIsWrongInItsOwnWords) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Several cases have more than one thing wrong and so fix the order of the checks. A second
    // --speed without a value is called a repeat, not a missing value, and --terminal with
    // --report gets the report's message. Names are given in the long form, so -h is reported as
    // --help. An option counts as given whatever its value: --look sharp is refused in a headless
    // run although sharp is the default.
    const Case cases[] = {
        {{"--bogus=1"}, "unknown option \"--bogus=1\""},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--speed"}, "option --speed needs a value"},
        {{"--speed", "2", "--speed"}, "option --speed given more than once"},
        {{"-h", "--help"}, "option --help given more than once"},
        {{"--speed", "100"}, "bad value \"100\" for --speed: expected a number from 0.25 to 64, or max"},
        {{"--scale", "2.5"}, "bad value \"2.5\" for --scale: expected a whole number from 1 to 16"},
        {{"--auto-hold", "x"}, "bad value \"x\" for --auto-hold: expected a number from 0 to 3600"},
        {{"--pattern", "27"}, "bad value \"27\" for --pattern: expected 1-26 or a pattern's name (see --list)"},
        {{"--pattern", "x"}, "bad value \"x\" for --pattern: expected 1-26 or a pattern's name (see --list)"},
        {{"--terminal-rate", "2G"}, "bad value \"2G\" for --terminal-rate: expected bytes a second, 1k to 1000M"},
        {{"--terminal-graphics", "ascii"},
         "bad value \"ascii\" for --terminal-graphics: expected auto, kitty, sixel, iterm, symbols or none"},
        {{"--look", "tv"}, "bad value \"tv\" for --look: expected sharp, crt or crt-soft"},
        {{"--look-set", "glow=2"}, "bad value \"glow=2\" for --look-set: glow takes 0 to 1"},
        {{"--without-mode", "320x200x16"},
         "bad value \"320x200x16\" for --without-mode: expected 320x200x4 or 640x350x16"},
        {{"--without-mode", "320x200x4", "--without-mode=320x200x4"},
         "option --without-mode 320x200x4 given more than once"},
        {{"--look-set", "glow=1", "--look-set", "glow=0.5"}, "option --look-set glow given more than once"},
        {{"--keys", "space foo"}, "unknown key \"foo\" in key script item 2 (column 7)"},
        {{"--headless", "--terminal"}, "--terminal and --headless exclude each other"},
        {{"--trace-limit", "1000"}, "--trace-limit needs --trace"},
        {{"--record-scale", "1"}, "--record-scale needs --record"},
        {{"--snapshot-scale", "1"}, "--snapshot-scale needs --snapshot"},
        {{"--auto-endless", "5"}, "--auto-endless needs --auto"},
        {{"--headless", "--keys", "a", "--auto-hold", "1"}, "--auto-hold needs --auto"},
        {{"--terminal", "--scale", "2"}, "--scale applies to the window only"},
        {{"--headless", "--fullscreen"}, "--fullscreen applies to the window only"},
        {{"--terminal", "--overlay"}, "--overlay applies to the window only"},
        {{"--headless", "--look", "crt"}, "--look applies to the window only (snapshots and recordings stay sharp)"},
        {{"--headless", "--look", "sharp"}, "--look applies to the window only (snapshots and recordings stay sharp)"},
        {{"--terminal", "--look-set", "glow=1"},
         "--look-set applies to the window only (snapshots and recordings stay sharp)"},
        {{"--report", "--look-set", "glow=1"},
         "--report runs the show by itself and takes no --look-set (only --start-time, --without-mode, --trace, "
         "--trace-limit)"},
        {{"--report", "-h"},
         "--report runs the show by itself and takes no --help (only --start-time, --without-mode, --trace, "
         "--trace-limit)"},
        {{"--terminal", "--report"},
         "--report runs the show by itself and takes no --terminal (only --start-time, --without-mode, --trace, "
         "--trace-limit)"},
        // What a headless run or one that only prints would ignore.
        {{"--headless", "--speed", "0.25"},
         "--speed applies to the window and the terminal only (a headless run is unpaced: it takes only max)"},
        {{"--headless", "--terminal-graphics", "kitty"},
         "--terminal-graphics applies to the window and the terminal only (a window's run plays in the terminal "
         "where there is no display)"},
        {{"--headless", "--terminal-rate", "1k"},
         "--terminal-rate applies to the window and the terminal only (a window's run plays in the terminal "
         "where there is no display)"},
        {{"--list", "--trace", "x", "--record", "y.mp4"}, "--list only prints, and takes no --trace"},
        {{"--version", "--pattern", "3"}, "--version only prints, and takes no --pattern"},
        {{"--help", "--speed", "2"}, "--help only prints, and takes no --speed"},
        {{"--headless", "--list"}, "--list is a run of its own and takes no other option"},
        {{"--version", "--help"}, "--help is a run of its own and takes no other option"},
        {{"--headless", "--loop"}, "--loop needs --until in a headless run"},
    };
    // The whole message is compared, so changing a row's range, choices or wording in the table
    // needs the same change here.
    for (const Case& c : cases) EXPECT_EQ(messageOf(c.args), c.message) << testing::PrintToString(c.args);
}

TEST(CommandLine, OptionsThatGoTogetherAreTaken) {
    // Counterparts of refusals above: --auto-hold needs no --auto in a headless run until --keys
    // is given, --speed max passes there where 0.25 does not, and --loop needs --until only when
    // headless.
    const std::vector<std::vector<std::string>> together = {
        {"--headless", "--auto-hold", "1", "--auto-endless", "2"},  // a headless run with no keys autoplays
        {"--auto", "--keys", "a", "--auto-hold", "1"},
        {"--report", "--headless", "--trace", "t", "--trace-limit", "5", "--without-mode", "640x350x16"},
        {"--look", "crt", "--look-set", "glow=1", "--look-set", "mask=0", "--scale", "2", "--fullscreen", "--overlay"},
        {"--record", "r.gif", "--record-scale", "1", "--snapshot", "d", "--snapshot-scale", "3"},
        {"--terminal", "--terminal-graphics", "none", "--terminal-rate", "1M", "--speed", "max"},
        {"-h"},
        {"--version"},
        {"--list"},
        {"--headless", "--speed", "max"},  // what a headless run does anyway
        {"--terminal-graphics", "symbols", "--terminal-rate", "1M"},  // a window's run may play in the terminal
        {"--headless", "--loop", "--until", "100"},
        {"--loop"},
    };
    for (const auto& args : together) EXPECT_EQ(messageOf(args), "(accepted)") << testing::PrintToString(args);
    // Asking for help is a normal result with a field set, not an exception; the parser returns to
    // its caller.
    EXPECT_TRUE(parseCommandLine({"-h"}).help);
}

// --kiosk stands for full screen, autoplay and loop, and the flash guard on unless it is said off.
TEST(CommandLine, KioskIsAnUnattendedScreen) {
    struct Case {
        std::vector<std::string> args;
        bool fullscreen, autoPlay, loop;
        // Empty means the guard was not mentioned, which differs from false, where it was turned
        // off. The last case needs that difference.
        std::optional<bool> flashGuard;
    };
    // --fullscreen itself is refused with --terminal, but --kiosk is not, and fullscreen is still
    // set there. The guard that --kiosk implies gives way to an explicit --flash-guard off, given
    // here after it.
    const Case cases[] = {
        {{"--kiosk"}, true, true, true, true},
        {{"--kiosk", "--flash-guard", "off"}, true, true, true, false},
        {{"--kiosk", "--flash-guard", "on", "--speed", "2"}, true, true, true, true},
        {{"--kiosk", "--terminal"}, true, true, true, true},  // the terminal takes the autoplay, loop and guard
        {{"--kiosk", "--auto-hold", "5"}, true, true, true, true},  // it stands for --auto, which --auto-hold needs
        {{"--flash-guard", "on"}, false, false, false, true},
        {{}, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const Options o = parseCommandLine(c.args);
        const std::string args = testing::PrintToString(c.args);
        // The last case has no arguments, so emptiness is tested before args[0] is read. The
        // expected value also relies on --kiosk being written first in its cases.
        EXPECT_EQ(o.kiosk, !c.args.empty() && c.args[0] == "--kiosk") << args;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << args;
        EXPECT_EQ(o.autoPlay, c.autoPlay) << args;
        EXPECT_EQ(o.loop, c.loop) << args;
        EXPECT_EQ(o.flashGuard, c.flashGuard) << args;
    }
}

// The page's parameters are the rows that name the page, and mean what their options mean.
TEST(OptionTable, ThePagesParametersAreItsRowsAndMeanWhatTheirOptionsMean) {
    for (const OptionRow& row : kOptionTable) {
        // The page's parameters are the option names without their two leading dashes.
        const std::string name(row.name.substr(2));
        std::vector<std::string> ignored;
        try {
            // An empty value is enough to tell the rows apart: a parameter the page knows is
            // either taken or refused with UsageError, and one it does not know is put in ignored
            // without an error. Whether the value was good does not matter here.
            pageOptions("?" + name + "=", "", &ignored);
        } catch (const UsageError&) {
            // taken, and the empty value refused
        }
        // This holds both ways: a page row must not be ignored, and a row without the page's bit
        // must be.
        EXPECT_EQ(ignored.empty(), (row.hosts & hosts::page) != 0) << name;
    }
    const Options page = pageOptions("?pattern=starburst&speed=max&keys=a");
    const Options line = parseCommandLine({"--pattern", "starburst", "--speed", "max", "--keys", "a"});
    // Both sides are parsed, so the test states no value of its own; it fails when the two ways of
    // giving an option come to differ.
    EXPECT_EQ(page.pattern, line.pattern);
    EXPECT_EQ(page.speed, line.speed);
    EXPECT_EQ(page.keys, line.keys);
}

}  // namespace
}  // namespace aw
