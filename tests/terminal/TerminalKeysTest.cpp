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

    // Two ESCs typed quickly are two keystrokes (held together: ESC and an arrow is Alt+arrow).
    EXPECT_TRUE(decoder.feed("\x1b\x1b").empty());
    EXPECT_EQ(decoder.flush(), (std::vector<std::string>{"\x1b", "\x1b"}));

    // Half a UTF-8 character waits for the rest.
    EXPECT_TRUE(decoder.feed("\xc3").empty());
    EXPECT_EQ(decoder.feed("\xa9"), std::vector<std::string>{"\xe9"});
}

// Every form terminals send Alt in, for every host key: none reaches the show as a keystroke.
TEST(TerminalKeys, AltKeysInEachFormAreTheHostsAndNeverTheShows) {
    using C = HostControl;
    struct Case {
        std::string bytes;
        std::vector<HostControl> controls;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        // ESC and the letter (metaSendsEscape), the 8-bit meta byte, the meta character in UTF-8.
        {"\x1bp", {C::pause}, {}},            {"\xf0x", {C::pause}, {"x"}},     {"\xc3\xb0", {C::pause}, {}},
        {"\x1b" "f", {C::fastForward}, {}},   {"\xe6x", {C::fastForward}, {"x"}}, {"\xc3\xa6", {C::fastForward}, {}},
        {"\x1bs", {C::screenshot}, {}},       {"\xf3x", {C::screenshot}, {"x"}}, {"\xc3\xb3", {C::screenshot}, {}},
        {"\x1bg", {C::flashGuard}, {}},       {"\xe7x", {C::flashGuard}, {"x"}}, {"\xc3\xa7", {C::flashGuard}, {}},
        {"\x1bh", {C::hostKeys}, {}},         {"\xe8x", {C::hostKeys}, {"x"}},   {"\xc3\xa8", {C::hostKeys}, {}},
        // Alt+C: no CRT look in a terminal, and neither ESC nor c reaches the show.
        {"\x1b" "c", {}, {}},                 {"\xe3x", {}, {"x"}},             {"\xc3\xa3", {}, {}},
        // The pattern keys: CSI 1;3 (Alt; 1;9 where Alt is sent as Meta), and ESC then the arrow.
        {"\x1b[1;3C", {C::nextPattern}, {}},  {"\x1b[1;3D", {C::previousPattern}, {}}, {"\x1b[1;3H", {C::firstPattern}, {}},
        {"\x1b[1;9C", {C::nextPattern}, {}},  {"\x1b\x1b[C", {C::nextPattern}, {}}, {"\x1b\x1b[D", {C::previousPattern}, {}},
        {"\x1b\x1b[H", {C::firstPattern}, {}}, {"\x1b\x1bOC", {C::nextPattern}, {}},
        // Not Alt: Ctrl+Right and Shift+Right are Right; Ctrl+Alt+Right too; ESC and Up is ESC, Up.
        {"\x1b[1;5C", {}, {ext(77)}},         {"\x1b[1;2D", {}, {ext(75)}},     {"\x1b[1;7C", {}, {ext(77)}},
        {"\x1b\x1b[A", {}, {"\x1b", ext(72)}},
        // Latin-1 letters that are no host key pass as typed, in UTF-8 (é, Ð, ÿ); a UTF-8 character
        // whose lead byte is a meta byte's (ã's C3 is not one; 0xE3 leads three-byte characters) too.
        {"\xc3\xa9", {}, {"\xe9"}},          {"\xc3\x90", {}, {"\xd0"}},      {"\xc3\xbf", {}, {"\xff"}},
        {"\xe3\x81\x82", {}, {}},            {"a\x1bpb", {C::pause}, {"a", "b"}},
    };
    for (const Case& c : cases) {
        TerminalKeyDecoder decoder;
        std::vector<std::string> keys = decoder.feed(c.bytes);
        for (std::string& k : decoder.flush()) keys.push_back(std::move(k));
        EXPECT_EQ(keys, c.keys) << testing::PrintToString(c.bytes);
        EXPECT_EQ(decoder.takeControls(), c.controls) << testing::PrintToString(c.bytes);
    }
}

// A meta byte at the end of a read may begin a UTF-8 character: it waits for the next byte or
// the ESC wait, and only then is the host's key.
TEST(TerminalKeys, AMetaByteAloneWaitsAndIsTheHostsKeyAfterTheWait) {
    TerminalKeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\xf0").empty());
    EXPECT_TRUE(decoder.holding());
    EXPECT_TRUE(decoder.takeControls().empty());
    EXPECT_TRUE(decoder.flush().empty());
    EXPECT_EQ(decoder.takeControls(), std::vector<HostControl>{HostControl::pause});
    // ð typed in a Latin-1 terminal is the same byte, and so the same key; in UTF-8 it is C3 B0.
    EXPECT_TRUE(decoder.feed("\xc3").empty());
    EXPECT_TRUE(decoder.feed("\xb0").empty());
    EXPECT_EQ(decoder.takeControls(), std::vector<HostControl>{HostControl::pause});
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
