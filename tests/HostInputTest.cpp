#include <gtest/gtest.h>

#include "host/CommandLine.h"
#include "host/KeyScript.h"

namespace aw {
namespace {

TEST(KeyScript, KeysNamesAndTimes) {
    const auto keys = parseKeyScript("space a esc@2.5  up F @@1 f1 f10 f11 f12 enter");
    ASSERT_EQ(keys.size(), 11u);
    const std::string expected[] = {" ", "a", "\x1b", std::string{'\0', 72}, "F", "@", std::string{'\0', 59},
                                    std::string{'\0', 68}, std::string{'\0', char(133)}, std::string{'\0', char(134)}, "\r"};
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i].keystroke, expected[i]) << i;
    EXPECT_FALSE(keys[0].delaySeconds);
    EXPECT_DOUBLE_EQ(*keys[2].delaySeconds, 2.5);
    EXPECT_DOUBLE_EQ(*keys[5].delaySeconds, 1.0);
    EXPECT_TRUE(parseKeyScript("   ").empty());
}

TEST(KeyScript, ErrorsNameTheItemAndItsPosition) {
    struct Case {
        const char* script;
        const char* mentions;
    };
    const Case cases[] = {
        {"space spcae", "unknown key \"spcae\" in key script item 2 (column 7)"},
        {"f13", "unknown key \"f13\""},
        {"a@x", "bad time \"x\""},
        {"a@-1", "bad time \"-1\""},
        {"a@", "bad time \"\""},
    };
    for (const Case& c : cases) {
        try {
            parseKeyScript(c.script);
            ADD_FAILURE() << c.script;
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

TEST(CommandLine, OptionsAndValues) {
    const Options o = parseCommandLine({"--headless", "--start-time", "3600", "--keys=space", "--until", "12.5",
                                        "--trace", "t.txt", "--snapshot", "snaps", "--without-mode", "640x350x16",
                                        "--speed", "max"});
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.startTime, 3600);
    EXPECT_EQ(*o.keys, "space");
    EXPECT_DOUBLE_EQ(*o.until, 12.5);
    EXPECT_EQ(*o.tracePath, "t.txt");
    EXPECT_EQ(*o.snapshotDir, "snaps");
    EXPECT_EQ(o.withoutModes, std::vector<ScreenMode>{ScreenMode::ega640x350x16});
    EXPECT_TRUE(o.speedMax);
}

TEST(CommandLine, TheTerminalsGraphicsAndOutputCap) {
    EXPECT_EQ(parseCommandLine({}).terminalGraphics, TerminalGraphics::automatic);
    EXPECT_DOUBLE_EQ(parseCommandLine({}).terminalRate, 2e6);
    for (TerminalGraphics g : {TerminalGraphics::automatic, TerminalGraphics::kitty, TerminalGraphics::sixel,
                               TerminalGraphics::iterm, TerminalGraphics::symbols, TerminalGraphics::none}) {
        const std::string name = terminalGraphicsName(g);
        EXPECT_EQ(parseCommandLine({"--terminal-graphics", name}).terminalGraphics, g) << name;
        EXPECT_EQ(parseCommandLine({"--terminal-graphics=" + name}).terminalGraphics, g) << name;
    }
    const std::pair<const char*, double> rates[] = {{"500000", 5e5}, {"300k", 3e5}, {"2.5M", 2.5e6}, {"1k", 1e3}, {"1000M", 1e9}};
    for (const auto& [text, rate] : rates) EXPECT_DOUBLE_EQ(parseCommandLine({"--terminal-rate", text}).terminalRate, rate) << text;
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
        {"--headless", "--terminal"},
    };
    for (const auto& args : bad) EXPECT_THROW(parseCommandLine(args), UsageError) << args[0];
}

}  // namespace
}  // namespace aw
