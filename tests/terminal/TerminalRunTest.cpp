// The program in a terminal that never answers its query (a pseudo-terminal nobody reads for
// answers): the show still starts, in symbols, is fitted again when the terminal is resized, says
// so in one line when the terminal is too small, keeps its pace under a tight output cap, and
// gives the terminal back on SIGTERM.
#include <algorithm>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "tests/terminal/PtyRun.h"
#include "tests/terminal/ScreenModel.h"

namespace aw {
namespace {

using test::PtyRun;

constexpr char kQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[?2;1S\x1b[c";
const std::string kTitleBlue = "rgb 0 0 170";

// The cells written from `from` on, played over a screen of the given size.
test::ScreenModel screenOf(const std::string& output, std::size_t from, int columns, int rows) {
    test::ScreenModel screen(columns, rows);
    screen.play(std::string_view(output).substr(from));
    return screen;
}

int blueCells(const test::ScreenModel& s) {
    int n = 0;
    for (int r = 1; r <= s.rows(); ++r)
        for (int c = 1; c <= s.columns(); ++c) n += s.at(c, r).written && s.at(c, r).bg == kTitleBlue;
    return n;
}

TEST(TerminalRun, ATerminalThatNeverAnswersStillGetsTheShowAndIsGivenBack) {
    PtyRun run(100, 30, {"--terminal", "--start-time", "3600", "--speed", "0.25"});
    ASSERT_TRUE(run.readUntil([](const std::string& out) { return out.find(kQuery) != std::string::npos; }))
        << "the query is asked";
    const std::size_t queried = run.output.find(kQuery) + sizeof kQuery - 1;
    // Nobody answers; after its short wait the show draws the title in symbols.
    ASSERT_TRUE(run.readUntil([&](const std::string& out) { return blueCells(screenOf(out, queried, 100, 30)) > 500; }));
    const test::ScreenModel screen = screenOf(run.output, queried, 100, 30);
    // The terminal's title (OSC 0) says where the show is; no other string is an image.
    const auto images = std::count_if(screen.strings.begin(), screen.strings.end(),
                                      [](const std::string& s) { return s.rfind("\x1b]0;", 0) != 0; });
    EXPECT_EQ(images, 0) << "no images for a terminal that said nothing";
    // 80 x 30 cells at 4:3 from column 11, black around.
    EXPECT_TRUE(screen.at(11, 1).written);
    EXPECT_FALSE(screen.at(10, 1).written);
    EXPECT_FALSE(screen.at(91, 1).written);
    EXPECT_EQ(screen.at(10, 1).bg, "rgb 0 0 0");

    EXPECT_EQ(run.stop(SIGTERM), 143);
    // The screen cleared, the cursor shown, the alternate screen left, the title put back; then
    // the reason, on the shell's own screen.
    const std::string leave = "\x1b\\\x1b[0m\x1b[2J\x1b[0m\x1b[?25h\x1b[?1049l\x1b[23;0t";
    const std::size_t left = run.output.rfind(leave);
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(run.output.substr(left + leave.size()), "arcweavers: interrupted at the title\r\n");
    EXPECT_TRUE(run.modeRestored());
}

TEST(TerminalRun, AResizeDuringAPatternFitsThePictureAgainAndATinyTerminalGetsANotice) {
    PtyRun run(100, 30, {"--terminal", "--start-time", "3600", "--speed", "0.25"});
    ASSERT_TRUE(run.readUntil([](const std::string& out) { return blueCells(screenOf(out, 0, 100, 30)) > 500; }));

    std::size_t from = run.output.size();
    run.resize(60, 20);  // the title is still being drawn: 53 x 20 cells from column 4
    // The whole refitted frame has come once its last cell is written (a slow machine gets it in pieces).
    ASSERT_TRUE(run.readUntil([&](const std::string& out) {
        const test::ScreenModel s = screenOf(out, from, 60, 20);
        return blueCells(s) >= 53 * 20 / 2 && s.at(56, 20).written;
    }));
    test::ScreenModel screen = screenOf(run.output, from, 60, 20);
    EXPECT_NE(run.output.find("\x1b[2J", from), std::string::npos) << "cleared first";
    for (int r = 1; r <= 20; ++r) {
        EXPECT_FALSE(screen.at(3, r).written) << r;
        EXPECT_FALSE(screen.at(57, r).written) << r;
    }
    EXPECT_TRUE(screen.at(4, 1).written);
    EXPECT_TRUE(screen.at(56, 20).written);

    from = run.output.size();
    run.resize(15, 5);
    const std::string notice = "Arc Weavers nee";  // the notice cut to the 15 columns
    ASSERT_TRUE(run.readUntil([&](const std::string& out) { return out.find(notice, from) != std::string::npos; }));
    screen = screenOf(run.output, from, 15, 5);
    EXPECT_FALSE(screen.at(1, 2).written) << "one line";

    from = run.output.size();
    run.resize(100, 30);
    ASSERT_TRUE(run.readUntil([&](const std::string& out) { return blueCells(screenOf(out, from, 100, 30)) > 500; }))
        << "and the picture is back when the terminal grows";
    EXPECT_EQ(run.stop(SIGTERM), 143);
}

TEST(TerminalRun, AltKeysPauseAndTakeAScreenshotAndTheShowNeverSeesThem) {
    char dir[] = "/tmp/aw-terminal-keys-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string intro = std::string(dir) + "/00-introduction.png";
    PtyRun run(100, 30, {"--terminal", "--start-time", "3600", "--speed", "64", "--snapshot", dir});
    ASSERT_TRUE(run.readUntil([&](const std::string&) { return access(intro.c_str(), F_OK) == 0; }));

    std::size_t from = run.output.size();
    run.type("\x1bp");  // Alt+P: the title says so, and the show is still at its gate (no ESC seen)
    EXPECT_TRUE(run.readUntil([&](const std::string& out) { return out.find("paused", from) != std::string::npos; }));
    run.type("\x1bp\x1bs");  // on again, and a screenshot
    from = run.output.size();
    run.type("\x1b");  // ESC at the gate ends the show
    EXPECT_EQ(run.ended(), 0);
    // Where the screenshot went is said once the terminal is the shell's again.
    const std::size_t said = run.output.find("arcweavers: screenshot saved to ", from);
    ASSERT_NE(said, std::string::npos);
    EXPECT_GT(said, run.output.rfind("\x1b[?1049l")) << "after the alternate screen is left";
    const std::string path = run.output.substr(said + 32, run.output.find('\r', said) - said - 32);
    EXPECT_EQ(path.rfind(dir, 0), 0u) << path;
    EXPECT_EQ(access(path.c_str(), F_OK), 0) << path;
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

TEST(TerminalRun, WithoutSnapshotFolderAScreenshotGoesToThePicturesFolder) {
    char home[] = "/tmp/aw-terminal-home-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    const std::string shots = std::string(home) + "/Shots";
    std::system(("mkdir -p '" + shots + "' '" + home + "/.config' && echo 'XDG_PICTURES_DIR=\"$HOME/Shots\"' > '" + home +
                 "/.config/user-dirs.dirs'")
                    .c_str());
    PtyRun run(100, 30, {"--terminal", "--start-time", "3600", "--speed", "0.25"},
               {"HOME=" + std::string(home), "XDG_CONFIG_HOME"});
    ASSERT_TRUE(run.readUntil([](const std::string& out) { return blueCells(screenOf(out, 0, 100, 30)) > 500; }));
    run.type("\x1bs");
    const std::size_t from = run.output.size();
    const std::string anyShot = "ls '" + shots + "'/screenshot-*.png > /dev/null 2>&1";
    EXPECT_TRUE(run.readUntil([&](const std::string&) { return std::system(anyShot.c_str()) == 0; }));
    EXPECT_EQ(run.stop(SIGTERM), 143);
    const std::size_t said = run.output.find("arcweavers: screenshot saved to ", from);
    ASSERT_NE(said, std::string::npos) << run.output.substr(from);
    const std::string path = run.output.substr(said + 32, run.output.find('\r', said) - said - 32);
    EXPECT_EQ(path.rfind(shots + "/screenshot-", 0), 0u) << path;
    EXPECT_EQ(access(path.c_str(), F_OK), 0) << path;
    std::system(("rm -rf '" + std::string(home) + "'").c_str());
}

TEST(TerminalRun, TheOutputCapHoldsBackFramesAndNotTheShow) {
    char dir[] = "/tmp/aw-terminal-rate-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string intro = std::string(dir) + "/00-introduction.png";
    const auto start = std::chrono::steady_clock::now();
    // Sixel images, a whole picture each, asked for (the terminal tells nothing).
    PtyRun run(100, 30, {"--terminal", "--start-time", "3600", "--terminal-graphics", "sixel", "--terminal-rate", "20k",
                         "--snapshot", dir});
    // The title takes about 4 s; its frames would be a megabyte or more.
    ASSERT_TRUE(run.readUntil([&](const std::string&) { return access(intro.c_str(), F_OK) == 0; }))
        << "the show keeps its pace";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 12.0);
    // 20 kB a second, and the one picture that may start just before the end.
    EXPECT_LE(run.output.size(), 20'000 * seconds + 100'000) << seconds << " s";
    EXPECT_EQ(run.stop(SIGTERM), 143);
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

}  // namespace
}  // namespace aw
