#include <gtest/gtest.h>

#include "host/terminal/TerminalKeys.h"
#include "host/terminal/TerminalPresenter.h"

namespace aw {
namespace {

std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(TerminalKeys, BytesGiveTheOldKeyboardsKeystrokes) {
    struct Case {
        std::string bytes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a", {"a"}},
        {" q", {" ", "q"}},
        {"\r", {"\r"}},
        {"\t", {"\t"}},
        {"\x7f", {"\b"}},
        {"\b", {"\b"}},
        {"\x01\x1a", {"\x01", "\x1a"}},
        {"\x1b[A", {ext(72)}},
        {"\x1b[B\x1b[C\x1b[D", {ext(80), ext(77), ext(75)}},
        {"\x1b[H", {ext(71)}},
        {"\x1b[F", {ext(79)}},
        {"\x1b[1~", {ext(71)}},
        {"\x1b[4~", {ext(79)}},
        {"\x1b[2~", {ext(82)}},
        {"\x1b[3~", {ext(83)}},
        {"\x1b[5~", {ext(73)}},
        {"\x1b[6~", {ext(81)}},
        {"\x1bOA", {ext(72)}},           // cursor keys in application mode
        {"\x1bOP\x1bOS", {ext(59), ext(62)}},
        {"\x1b[11~", {ext(59)}},
        {"\x1b[15~", {ext(63)}},
        {"\x1b[21~", {ext(68)}},
        {"\x1b[23~", {ext(133)}},
        {"\x1b[24~", {ext(134)}},
        {"\x1b[1;5A", {ext(72)}},        // Ctrl+Up is still Up
        {"\x1b[[A", {ext(59)}},          // the Linux console's F1
        {"\x1b[[E", {ext(63)}},
        {"\x1b[200~", {}},               // nor has a paste marker
        {"\x1bx", {"\x1b", "x"}},        // Alt+x: ESC, then x
        {"\xc3\xa9", {"\xe9"}},
        {"\xe2\x82\xac", {}},
        // The terminal's answers to the host's query, come late, are no keys: F4's final S, an
        // ESC that would end the show.
        {"\x1b[?62;4c", {}},
        {"\x1b[?2;0;1000;1000S", {}},
        {"\x1b[6;13;6t", {}},
        {"\x1b_Gi=31;OK\x1b\\q", {"q"}},
        {"\x1b_x", {"\x1b", "_", "x"}},  // Alt+_ then x
        // A colour query's answer (OSC 11), ended by BEL or by ST, and the key after it.
        {"\x1b]11;rgb:0000/0000/0000\x07q", {"q"}},
        {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", {}},
        {"\x1b[1;2S", {ext(62)}},        // Shift+F4 is still F4
    };
    for (const Case& c : cases) {
        TerminalKeyDecoder decoder;
        EXPECT_EQ(decoder.feed(c.bytes), c.expected) << testing::PrintToString(c.bytes);
        EXPECT_FALSE(decoder.holding()) << testing::PrintToString(c.bytes);
    }
}

TEST(TerminalKeys, AltPFAndSAreTheHostsControlsAndNoKeystrokes) {
    TerminalKeyDecoder decoder;
    EXPECT_EQ(decoder.feed("a\x1bp\x1b" "f\x1bsb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(decoder.takeControls(),
              (std::vector<HostControl>{HostControl::pause, HostControl::fastForward, HostControl::screenshot}));
    EXPECT_TRUE(decoder.takeControls().empty());
    // Split across reads, Alt+P waits for its letter; a lone ESC after the wait is still ESC.
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_TRUE(decoder.feed("p").empty());
    EXPECT_EQ(decoder.takeControls(), std::vector<HostControl>{HostControl::pause});
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_EQ(decoder.flush(), std::vector<std::string>{"\x1b"});
    EXPECT_TRUE(decoder.takeControls().empty());
}

TEST(TerminalKeys, ALoneEscIsGivenOutWhenNothingFollows) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_TRUE(decoder.holding());
    EXPECT_EQ(decoder.flush(), std::vector<std::string>{"\x1b"});
    EXPECT_FALSE(decoder.holding());

    // A sequence split across two reads is still one key.
    EXPECT_TRUE(decoder.feed("\x1b[").empty());
    EXPECT_EQ(decoder.feed("A"), std::vector<std::string>{ext(72)});

    // A sequence cut off: ESC and what came with it.
    EXPECT_TRUE(decoder.feed("\x1b[1").empty());
    EXPECT_EQ(decoder.flush(), (std::vector<std::string>{"\x1b", "[", "1"}));

    // Two ESCs typed quickly are two keystrokes.
    EXPECT_EQ(decoder.feed("\x1b\x1b"), std::vector<std::string>{"\x1b"});
    EXPECT_EQ(decoder.flush(), std::vector<std::string>{"\x1b"});

    // Half a UTF-8 character waits for the rest.
    EXPECT_TRUE(decoder.feed("\xc3").empty());
    EXPECT_EQ(decoder.feed("\xa9"), std::vector<std::string>{"\xe9"});
}

TEST(TerminalScreen, CellsUseTheSixteenTextColours) {
    struct Case {
        int fg, bg;
        const char* expected;
    };
    const Case cases[] = {
        {15, 1, "\x1b[0;97;44m"},  // bright white on blue: the failure page
        {1, 7, "\x1b[0;34;47m"},   // blue on light grey: its status line
        {7, 0, "\x1b[0;37;40m"},
        {4, 6, "\x1b[0;31;43m"},   // red on brown (ANSI's dark yellow)
        {8, 3, "\x1b[0;90;46m"},
        {14, 5, "\x1b[0;93;45m"},
    };
    for (const Case& c : cases) EXPECT_EQ(TerminalPresenter::cellColours(c.fg, c.bg), c.expected) << c.fg << " on " << c.bg;
    EXPECT_EQ(TerminalPresenter::cellCharacter('A'), "A");
    EXPECT_EQ(TerminalPresenter::cellCharacter('\0'), " ");
    EXPECT_EQ(TerminalPresenter::cellCharacter('\xe9'), "\xc3\xa9");
}

}  // namespace
}  // namespace aw
