/*
 * Feeds key scripts, command lines and raw text to the parsers and the escaper, and checks both
 * what they return and what they refuse. parseKeyScript turns a script into keystrokes with
 * optional delays; parseCommandLine returns an Options or throws UsageError, and its --keys value
 * must equal what parseKeyScript gives for the same text. Refusals are mostly tables of inputs run
 * in a loop, where a case wrongly taken is reported and the next one still runs. No test depends
 * on state left by another.
 */
#include <gtest/gtest.h>

#include "host/options/CommandLine.h"
#include "host/options/KeyScript.h"
#include "host/options/PrintableText.h"

namespace aw {
namespace {

TEST(KeyScript, KeysNamesAndTimes) {
    const auto keys = parseKeyScript("space a esc@2.5  up F @@1 f1 f10 f11 f12 enter");
    // A wrong count has to stop the test here, because the loop indexes expected by keys.size()
    // and later lines read keys[5].
    ASSERT_EQ(keys.size(), 11u);
    // A key without a character is two bytes, a NUL and then a code: "up" gives NUL, 72. The codes
    // 133 and 134 need the cast, since they do not fit a signed char and braces refuse a narrowing
    // constant.
    const std::string expected[] = {" ", "a", "\x1b", std::string{'\0', 72}, "F", "@", std::string{'\0', 59},
                                    std::string{'\0', 68}, std::string{'\0', char(133)}, std::string{'\0', char(134)}, "\r"};
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].keystroke, expected[i]) << i;
    EXPECT_FALSE(keys[0].delaySeconds);
    EXPECT_DOUBLE_EQ(*keys[2].delaySeconds, 2.5);
    // In "@@1" the first @ is the key and the second starts the time, so item 6 is the key "@"
    // with a delay of 1 s.
    EXPECT_DOUBLE_EQ(*keys[5].delaySeconds, 1.0);
    EXPECT_TRUE(parseKeyScript("   ").empty());
}

TEST(KeyScript, ErrorsNameTheItemAndItsPosition) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    // Items and columns count from 1: in "space spcae" the bad word follows five letters and a
    // blank, so it is item 2 at column 7. The time cases hold forms that strtod would take in
    // whole or in part, such as 0x10, 1e3, +5 and inf.
    const Case cases[] = {
        {"space spcae", "unknown key \"spcae\" in key script item 2 (column 7)"},
        {"f13", "unknown key \"f13\""},
        {"a@x", "bad time \"x\""},
        {"a@-1", "bad time \"-1\""},
        {"a@", "bad time \"\""},
        {"a@0x10", "bad time \"0x10\""},
        {"a@1e3", "bad time \"1e3\""},
        {"a@+5", "bad time \"+5\""},
        {"a@inf", "bad time \"inf\""},
        {"a@1.2.3", "bad time \"1.2.3\""},
    };
    for (const Case& c : cases) {
        try {
            parseKeyScript(c.script);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // scripts are still tried.
            ADD_FAILURE() << c.script;
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, OptionsAndValues) {
    // A value may follow as its own argument or after an equals sign; --keys=space covers the
    // second form among the first.
    const Options o = parseCommandLine({"--headless", "--start-time", "3600", "--keys=space", "--until", "12.5",
                                        "--trace", "t.txt", "--snapshot", "snaps", "--without-mode", "640x350x16",
                                        "--speed", "max"});
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.startTime, 3600);
    EXPECT_EQ(*o.keys, parseKeyScript("space"));
    EXPECT_DOUBLE_EQ(*o.until, 12.5);
    EXPECT_EQ(*o.tracePath, "t.txt");
    EXPECT_EQ(*o.snapshotDir, "snaps");
    EXPECT_EQ(o.withoutModes, std::vector<ScreenMode>{ScreenMode::ega640x350x16});
    EXPECT_TRUE(o.speed.isUnpaced());
}

TEST(CommandLine, TheTerminalsGraphicsAndOutputCap) {
    EXPECT_EQ(parseCommandLine({}).terminalGraphics, TerminalGraphics::automatic);
    EXPECT_DOUBLE_EQ(parseCommandLine({}).terminalRate, 2e6);
    for (TerminalGraphics g : {TerminalGraphics::automatic, TerminalGraphics::kitty, TerminalGraphics::sixel,
                               TerminalGraphics::iterm, TerminalGraphics::symbols, TerminalGraphics::none}) {
        // Round trip: the name printed for each choice must parse back to that same choice, in
        // both ways of giving a value.
        const std::string name = terminalGraphicsName(g);
        EXPECT_EQ(parseCommandLine({"--terminal-graphics", name}).terminalGraphics, g) << name;
        EXPECT_EQ(parseCommandLine({"--terminal-graphics=" + name}).terminalGraphics, g) << name;
    }
    // The suffixes are decimal, k for 1000 and M for 1000000, so 2.5M is 2500000. 1k and 1000M are
    // the two ends of the accepted range.
    const std::pair<const char*, double> rates[] = {{"500000", 5e5}, {"300k", 3e5}, {"2.5M", 2.5e6}, {"1k", 1e3}, {"1000M", 1e9}};
    for (const auto& [text, rate] : rates) EXPECT_DOUBLE_EQ(parseCommandLine({"--terminal-rate", text}).terminalRate, rate) << text;
    // 999 and 1001M lie just outside the range, G is no known suffix, and a bare k has no number
    // before it.
    const std::vector<std::vector<std::string>> bad = {
        {"--terminal-graphics", "ascii"}, {"--terminal-graphics"}, {"--terminal-rate", "999"}, {"--terminal-rate", "2G"},
        {"--terminal-rate", "k"}, {"--terminal-rate", "-5k"}, {"--terminal-rate", "1001M"},
    };
    for (const auto& args : bad) EXPECT_THROW(parseCommandLine(args), UsageError) << testing::PrintToString(args);
}

TEST(CommandLine, BadOptionsAndValuesAreUsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--start-time"}, {"--start-time", "noon"}, {"--start-time", "90000"}, {"--speed", "100"},
        {"--speed", "0.1"}, {"--without-mode", "320x200x16"}, {"--scale", "2.5"}, {"--headless=yes"}, {"extra"},
        {"--headless", "--terminal"}, {"--record-scale", "5"}, {"--trace-limit", "100"}, {"--trace=t", "--trace-limit=0"},
    };
    for (const auto& args : bad) EXPECT_THROW(parseCommandLine(args), UsageError) << args[0];
}

TEST(CommandLine, NumbersArePlainDecimals) {
    EXPECT_DOUBLE_EQ(*parseCommandLine({"--start-time", "16"}).startTime, 16);
    EXPECT_DOUBLE_EQ(*parseCommandLine({"--start-time", ".5"}).startTime, 0.5);
    EXPECT_DOUBLE_EQ(*parseCommandLine({"--until", "12."}).until, 12);
    // 9007199254740992 is 2^53, the end of the range in which a double holds every whole number
    // exactly, so the limit must come through without rounding.
    EXPECT_EQ(parseCommandLine({"--trace", "t", "--trace-limit", "9007199254740992"}).traceLimitBytes, 9007199254740992u);
    EXPECT_EQ(parseCommandLine({}).traceLimitBytes, 1u << 30);
    // Blanks are not trimmed and signs are not read: "-0" is refused although its value would be
    // in range for --start-time. At least one digit is needed, so "." fails where ".5" and "12."
    // pass.
    for (const char* text : {"0x10", " 5", "5 ", "+5", "-0", "1e3", "inf", "nan", "", ".", "1..2", "\t5", "5\n"}) {
        for (const char* option : {"--start-time", "--until", "--speed", "--scale", "--record-scale"}) {
            EXPECT_THROW(parseCommandLine({option, text}), UsageError) << option << " \"" << text << "\"";
        }
    }
}

// Each option is given once: a second one is an error, never a silent choice between the two.
TEST(CommandLine, AnOptionGivenTwiceIsAnError) {
    // Equal values, mixed spellings and the short form -h all count as repeats. --record-scale
    // stands here without --record, so the repeat has to be reported before the missing partner.
    const std::vector<std::vector<std::string>> twice = {
        {"--speed", "max", "--speed", "0.25"}, {"--speed=2", "--speed", "2"}, {"--headless", "--headless"},
        {"--trace", "a", "--trace", "b"}, {"--start-time", "1", "--start-time=1"}, {"--keys", "a", "--keys", "b"},
        {"-h", "--help"}, {"--record-scale", "1", "--record-scale", "2"},
        {"--without-mode", "640x350x16", "--without-mode", "640x350x16"},
    };
    for (const auto& args : twice) {
        try {
            parseCommandLine(args);
            ADD_FAILURE() << args[0] << " twice was accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find("given more than once"), std::string::npos) << e.what();
        }
    }
    // The two modes a display can lack are one option each.
    const Options o = parseCommandLine({"--without-mode", "640x350x16", "--without-mode", "320x200x4"});
    // Repeats of --without-mode are counted per mode, and different modes add up in the vector.
    EXPECT_EQ(o.withoutModes.size(), 2u);
}

// --report runs the show by itself: an option it would ignore is refused.
TEST(CommandLine, ReportTakesOnlyWhatItUses) {
    EXPECT_NO_THROW(parseCommandLine({"--headless", "--report", "--start-time", "1", "--without-mode", "640x350x16",
                                      "--trace", "t", "--trace-limit", "1000"}));
    for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
             {"--keys", "space"}, {"--until", "5"}, {"--record", "x.gif"}, {"--record-scale", "1"},
             {"--snapshot", "d"}, {"--speed", "2"}, {"--fullscreen"}}) {
        // This pair is accepted as part of the line above, so a refusal comes from the option
        // appended to it. --record-scale comes without --record and must still get the --report
        // message.
        std::vector<std::string> args = {"--headless", "--report"};
        args.insert(args.end(), extra.begin(), extra.end());
        try {
            parseCommandLine(args);
            ADD_FAILURE() << "--report " << extra[0] << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find("--report runs the show by itself and takes no " + extra[0]),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(PrintableText, ControlCharactersAreShownEscapedAndTheRestAsItIs) {
    EXPECT_EQ(printable("unknown key \"\x1b[31mred\""), "unknown key \"\\x1b[31mred\"");
    // The length is passed because the text holds a NUL, which would end a plain C string after
    // the "a".
    EXPECT_EQ(printable(std::string("a\0b\r\n\x7f", 6)), "a\\x00b\\x0d\\x0a\\x7f");
    // The literal is in two pieces because a hex escape takes every hex digit that follows:
    // joined, the 2 would become part of \x9b.
    EXPECT_EQ(printable("\xc2\x9b" "2J"), "\\xc2\\x9b2J");  // the one-character CSI, as UTF-8
    // Bytes above 0x7f are not escaped as such: the UTF-8 letters here pass whole, while the
    // control character encoded above does not.
    EXPECT_EQ(printable("caf\xc3\xa9 \xe2\x82\xac /tmp/x y"), "caf\xc3\xa9 \xe2\x82\xac /tmp/x y");
}

}  // namespace
}  // namespace aw
