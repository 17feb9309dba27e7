// What a terminal can show: from the environment, from its answers to the query, and the choice
// between them; and that the query returns when the terminal never answers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "host/terminal/ControlSequence.h"
#include "host/terminal/TerminalProbe.h"

namespace aw {
namespace {

// Each row is one environment, and its variables can disagree. KITTY_WINDOW_ID gives kitty images
// even where TERM is only xterm-256color, but the tmux row carries the same variable and must
// still come out as symbols, so tmux has to outrank it. COLORTERM counts in both spellings,
// truecolor and 24bit, and lifts even TERM=screen to truecolor.
TEST(TerminalProbe, TheEnvironmentTellsTheImagesColoursAndCellSplit) {
    struct Case {
        std::vector<std::string> environment;
        TerminalGraphics pixels;
        ColourDepth colours;
        CellSplit split;
    };
    const auto symbols = TerminalGraphics::symbols;
    const Case cases[] = {
        {{"TERM=xterm-kitty"}, TerminalGraphics::kitty, ColourDepth::truecolor, CellSplit::sextants},
        {{"TERM=xterm-256color", "KITTY_WINDOW_ID=3"}, TerminalGraphics::kitty, ColourDepth::truecolor, CellSplit::sextants},
        {{"TERM=foot"}, TerminalGraphics::sixel, ColourDepth::indexed256, CellSplit::sextants},
        {{"TERM=mlterm"}, TerminalGraphics::sixel, ColourDepth::indexed256, CellSplit::sextants},
        {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, TerminalGraphics::iterm, ColourDepth::truecolor, CellSplit::sextants},
        {{"TERM=xterm-256color", "COLORTERM=truecolor"}, symbols, ColourDepth::truecolor, CellSplit::sextants},
        {{"TERM=xterm", "XTERM_VERSION=XTerm(379)"}, symbols, ColourDepth::indexed256, CellSplit::quadrants},
        {{"TERM=linux"}, symbols, ColourDepth::indexed16, CellSplit::halves},
        // Inside tmux no image gets through, whatever the terminal outside it shows.
        {{"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0", "KITTY_WINDOW_ID=3"}, symbols, ColourDepth::indexed256, CellSplit::sextants},
        {{"TERM=screen", "COLORTERM=24bit"}, symbols, ColourDepth::truecolor, CellSplit::sextants},
    };
    for (const Case& c : cases) {
        const EnvironmentGuess g = guessFromEnvironment(c.environment);
        // The row's variables go into the failure message, because every row fails on the same
        // source lines.
        const std::string what = testing::PrintToString(c.environment);
        EXPECT_EQ(g.pixels, c.pixels) << what;
        EXPECT_EQ(g.colours, c.colours) << what;
        EXPECT_EQ(g.split, c.split) << what;
    }
}

// parseAnswers picks the terminal's replies out of a byte stream that may also hold typed keys. In
// the row with a, cursor up, a DA1 reply and b, the reply is cut from the middle and the keys on
// both sides stay in order, the cursor key's own escape sequence included.
TEST(TerminalProbe, AnswersAreReadOutAndTypedKeysLeftOver) {
    struct Case {
        std::string bytes;
        // Complete means that the whole DA1 reply, ending in c, was seen; other replies alone
        // don't set it. Sixel needs the exact attribute 4 in that reply, and kitty needs OK after
        // i=31, since an error text there means no.
        bool complete, sixel, kitty;
        // The two size replies order their numbers differently. The cell reply has the height
        // first, so 6;16;8 is 8 wide and 16 high, while the sixel limit has the width first, so
        // 1000;800 is 1000 wide. Zero stands for not told.
        int cellWidth, cellHeight, maxWidth, maxHeight;
        // An unfinished sequence belongs here too: the cut-off DA1 reply comes back as it stood,
        // so its bytes are not lost.
        std::string rest;
    };
    const Case cases[] = {
        {"\x1b[?63;1;2;4;6;9;15;16;22;28c", true, true, false, 0, 0, 0, 0, ""},  // xterm -ti vt340
        {"\x1b[?1;2c", true, false, false, 0, 0, 0, 0, ""},                         // tmux
        {"\x1b[?64;14c", true, false, false, 0, 0, 0, 0, ""},                       // 14 is not 4
        {"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c", true, false, true, 0, 0, 0, 0, ""},
        {"\x1b_Gi=31;ENOENT:no such image\x1b\\\x1b[?62c", true, false, false, 0, 0, 0, 0, ""},
        {"\x1b[6;16;8t\x1b[?2;0;1000;800S\x1b[?62;4c", true, true, false, 8, 16, 1000, 800, ""},
        {"\x1b[?2;3;0S\x1b[?62;4c", true, true, false, 0, 0, 0, 0, ""},  // an error: no geometry
        {"a\x1b[A\x1b[?1;2cb", true, false, false, 0, 0, 0, 0, "a\x1b[Ab"},
        {"\x1b[6;16;8t\x1b[?6", false, false, false, 8, 16, 0, 0, "\x1b[?6"},  // DA1 not here yet
        {"", false, false, false, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::string rest;
        const TerminalAnswers a = parseAnswers(c.bytes, rest);
        const std::string what = testing::PrintToString(c.bytes);
        EXPECT_EQ(a.complete, c.complete) << what;
        EXPECT_EQ(a.sixel, c.sixel) << what;
        EXPECT_EQ(a.kitty, c.kitty) << what;
        EXPECT_EQ(a.cellWidth, c.cellWidth) << what;
        EXPECT_EQ(a.cellHeight, c.cellHeight) << what;
        EXPECT_EQ(a.sixelMaxWidth, c.maxWidth) << what;
        EXPECT_EQ(a.sixelMaxHeight, c.maxHeight) << what;
        EXPECT_EQ(rest, c.rest) << what;
    }
}

// The count of numbers is one more than the count of semicolons, so the empty string gives a
// single 0 and not an empty list. An empty place keeps its position: ";5" is 0 then 5, which
// leaves the 5 as the second parameter.
TEST(TerminalProbe, ControlParametersAreNumbersWithEmptyOnesZero) {
    struct Case {
        std::string_view params;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"", {0}},  // ED with no parameter is ED 0
        {"2", {2}},
        {"1;22;3", {1, 22, 3}},
        {";5", {0, 5}},  // CUP with the row left out
        {"5;", {5, 0}},
        {"38;2;255;0;128", {38, 2, 255, 0, 128}},
    };
    for (const Case& c : cases) EXPECT_EQ(controlParameters(c.params), c.numbers) << c.params;
}

// A choice other than automatic is final, even sixel for a terminal that reported nothing. Under
// automatic, kitty comes first, whether answered or only guessed, then a sixel answer, then the
// iterm guess, and symbols when nothing else is known. So a sixel answer beats an iterm guess but
// not a kitty one.
TEST(TerminalProbe, TheBestGraphicsUnlessOneIsAskedFor) {
    // The row of plain and none expects symbols, so default-constructed answers and guesses must
    // claim no image protocol.
    TerminalAnswers sixel, kitty, none;
    sixel.sixel = true;
    kitty.kitty = true;
    EnvironmentGuess plain, iterm, envKitty;
    iterm.pixels = TerminalGraphics::iterm;
    envKitty.pixels = TerminalGraphics::kitty;
    struct Case {
        TerminalGraphics asked;
        EnvironmentGuess guess;
        TerminalAnswers answers;
        TerminalGraphics chosen;
    };
    const auto automatic = TerminalGraphics::automatic;
    const Case cases[] = {
        {automatic, plain, none, TerminalGraphics::symbols},
        {automatic, plain, sixel, TerminalGraphics::sixel},
        {automatic, plain, kitty, TerminalGraphics::kitty},
        {automatic, iterm, sixel, TerminalGraphics::sixel},
        {automatic, iterm, none, TerminalGraphics::iterm},
        {automatic, envKitty, sixel, TerminalGraphics::kitty},
        {TerminalGraphics::symbols, plain, kitty, TerminalGraphics::symbols},
        {TerminalGraphics::sixel, plain, none, TerminalGraphics::sixel},
        {TerminalGraphics::none, envKitty, kitty, TerminalGraphics::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseGraphics(c.asked, c.guess, c.answers), c.chosen)
            << terminalGraphicsName(c.asked) << " -> " << terminalGraphicsName(c.chosen);
    }
}

// The test plays the terminal over two pipes on a single thread, so whatever the query is to read
// must already be in the pipe before the call.
TEST(TerminalProbe, TheQueryEndsWhenTheAnswerComesOrNeverComes) {
    // Index 0 of a pipe is its read end and 1 its write end, so the query reads from
    // fromTerminal[0] and writes to toTerminal[1].
    int toTerminal[2], fromTerminal[2];
    ASSERT_EQ(pipe(toTerminal), 0);
    ASSERT_EQ(pipe(fromTerminal), 0);
    std::string rest;
    // Nothing ever comes: the query gives up, with nothing learnt.
    TerminalAnswers a = queryTerminal(fromTerminal[0], toTerminal[1], 50, rest);
    // The write end of fromTerminal is still open here, so the query met silence and not an end of
    // file; only its limit of 50 could end the wait.
    EXPECT_FALSE(a.complete);
    std::string written(kTerminalQuery.size(), '\0');
    // The query's bytes are already in the pipe by now. Had none been written, this read would
    // block, as the write end is open.
    ASSERT_EQ(read(toTerminal[0], written.data(), written.size()), static_cast<ssize_t>(written.size()));
    EXPECT_EQ(written, kTerminalQuery);
    EXPECT_TRUE(written.ends_with("\x1b[c")) << "DA1 last, so its answer is the last one";

    // The answers, and a key typed before them.
    const std::string answers = "x\x1b[6;20;10t\x1b[?62;4c";
    ASSERT_EQ(write(fromTerminal[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
    // The limit is far longer than the test should take, so the return has to come from the DA1
    // answer and a slow machine does not make it fail.
    a = queryTerminal(fromTerminal[0], toTerminal[1], 60'000, rest);
    EXPECT_TRUE(a.complete);
    EXPECT_TRUE(a.sixel);
    // From 6;20;10 the width is the last number.
    EXPECT_EQ(a.cellWidth, 10);
    EXPECT_EQ(rest, "x");
    for (int fd : {toTerminal[0], toTerminal[1], fromTerminal[0], fromTerminal[1]}) close(fd);
}

}  // namespace
}  // namespace aw
