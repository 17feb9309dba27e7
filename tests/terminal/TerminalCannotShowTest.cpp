// A terminal that cannot show the show is refused before it is taken over, with exit 2 and one
// line that says how to get the pictures instead: TERM=dumb, to which not one byte of a control
// sequence is written, and a terminal whose environment names no kind and that answers no query.
// One that names no kind but answers gets the show.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/terminal/PtyRun.h"

namespace aw {
namespace {

using test::PtyRun;

constexpr char kQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;1S\x1b[c";
const std::string kHint =
    "; for pictures, run with --headless --snapshot DIR (a PNG at every finished picture) or --record FILE\r\n";

TEST(TerminalCannotShow, ADumbTerminalGetsOneLineAndNoControlSequence) {
    const std::vector<std::vector<std::string>> runs = {
        {"--terminal", "--start-time", "3600"},
        {"--terminal", "--terminal-graphics", "none", "--start-time", "3600"},
        {"--terminal", "--terminal-graphics", "kitty", "--start-time", "3600"},
    };
    for (const std::vector<std::string>& args : runs) {
        PtyRun run(100, 30, args, {"TERM=dumb", "COLORTERM"});
        EXPECT_EQ(run.ended(), 2) << args[1];
        EXPECT_EQ(run.output, "arcweavers: this terminal (TERM=dumb) cannot show pictures" + kHint) << args[1];
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "not one escape byte";
        EXPECT_TRUE(run.modeRestored());
    }
}

TEST(TerminalCannotShow, ATerminalThatNamesNoKindIsAskedAndRefusedWhenItDoesNotAnswer) {
    for (const char* term : {"TERM", "TERM="}) {  // unset, and empty
        PtyRun run(100, 30, {"--terminal", "--start-time", "3600"}, {term, "COLORTERM"});
        EXPECT_EQ(run.ended(), 2) << term;
        // The query, then the line: no alternate screen, no colours, no title.
        EXPECT_EQ(run.output,
                  std::string(kQuery) + "arcweavers: this terminal (no TERM, no answer to a query) cannot show pictures" +
                      kHint)
            << term;
        EXPECT_TRUE(run.modeRestored()) << term;
    }
}

TEST(TerminalCannotShow, ATerminalThatNamesNoKindButAnswersGetsTheShow) {
    PtyRun run(100, 30, {"--terminal", "--start-time", "3600", "--speed", "0.25"}, {"TERM", "COLORTERM"});
    ASSERT_TRUE(run.readUntil([](const std::string& out) { return out.find(kQuery) != std::string::npos; }));
    run.type("\x1b[?62;22c");  // the device attributes of a VT220-like terminal, no sixel
    const std::size_t queried = run.output.find(kQuery) + sizeof kQuery - 1;
    ASSERT_TRUE(run.readUntil([&](const std::string& out) { return out.find("\x1b[?1049h", queried) != std::string::npos; }))
        << "the alternate screen, after the query";
    EXPECT_EQ(run.output.find(kQuery, queried), std::string::npos) << "asked once";
    EXPECT_EQ(run.stop(SIGTERM), 143);
    EXPECT_TRUE(run.modeRestored());
}

}  // namespace
}  // namespace aw
