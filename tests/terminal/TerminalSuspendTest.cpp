// The terminal host at 80 x 24 on a pseudo-terminal: the introduction is written as text with one
// blank row left out; Ctrl+Z (its byte, as the terminal sends it) stops the show once it has given
// the terminal back, and a continue takes the terminal again: raw mode, the alternate screen, the
// page drawn anew and the show's title set again. The show never sees Ctrl+Z as a key.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "host/outputs/TerminalText.h"
#include "tests/terminal/PtyRun.h"
#include "tests/terminal/ScreenModel.h"

namespace aw {
namespace {

using test::PtyRun;

std::string rowText(const test::ScreenModel& screen, int row) {
    std::string text;
    for (int c = 1; c <= screen.columns(); ++c) text += static_cast<char>(screen.at(c, row).glyph[0]);
    return text;
}

// Whether the output from `from` on holds `what`.
auto holdsFrom(std::size_t from, std::string what) {
    return [from, what](const std::string& out) { return out.find(what, from) != std::string::npos; };
}

TEST(TerminalSuspend, CtrlZGivesTheTerminalBackAndStopsAndAContinueTakesItAgain) {
    PtyRun run(80, 24, {"--terminal", "--start-time", "3600", "--terminal-graphics", "symbols"});
    // The page is printed line by line; its last line says it is complete.
    ASSERT_TRUE(run.readUntil(holdsFrom(0, "arc-weavers.github.io")));
    // The page waits for a key: the title changes no more by itself.
    // In the terminal's encoding, as the show writes it (its dashes plain ones where the locale is not UTF-8).
    const std::string title =
        "\x1b]0;" + terminalText("Arc Weavers \xe2\x80\x94 introduction \xe2\x80\x94 press a key") + "\x07";
    ASSERT_TRUE(run.readUntil(holdsFrom(0, title)));
    test::ScreenModel page(80, 24);
    page.play(run.output.substr(run.output.rfind("\x1b[?1049h")));
    EXPECT_NE(rowText(page, 1).find("ARC WEAVERS v1.02c"), std::string::npos) << rowText(page, 1);
    EXPECT_NE(rowText(page, 23).find("arc-weavers.github.io"), std::string::npos) << "the blank row above the status line left out";
    EXPECT_NE(rowText(page, 24).find("Hit <SPACE> to begin"), std::string::npos) << rowText(page, 24);

    const std::size_t beforeStop = run.output.size();
    run.type("\x1a");
    ASSERT_TRUE(run.readUntil(holdsFrom(beforeStop, "\x1b[0m\x1b[?25h\x1b[?1049l\x1b[23;0t"))) << "the screen given back";
    ASSERT_TRUE(run.stopped());
    EXPECT_TRUE(run.modeRestored());

    const std::size_t beforeContinue = run.output.size();
    run.signal(SIGCONT);
    ASSERT_TRUE(run.readUntil(holdsFrom(beforeContinue, "arc-weavers.github.io"))) << "the page drawn anew";
    const std::string after = run.output.substr(beforeContinue);
    const std::size_t entered = after.find("\x1b[22;0t\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos) << "the title kept, the alternate screen taken again";
    EXPECT_NE(after.find(title, entered), std::string::npos) << "the title set again";
    EXPECT_FALSE(run.modeRestored()) << "raw mode again";

    run.type("\x1b");
    EXPECT_EQ(run.ended(), 0);
    EXPECT_TRUE(run.modeRestored());
}

}  // namespace
}  // namespace aw
