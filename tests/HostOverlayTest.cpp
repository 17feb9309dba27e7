// What Alt+H and the window's notices put over the picture: the lines (the state, then the host's
// keys from their one table, by host), and the picture with them drawn over a copy of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/run/HostKeys.h"
#include "host/run/HostOverlay.h"
#include "host/run/OverlayPicture.h"

namespace aw {
namespace {

bool hasLineWith(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(HostOverlay, LinesSayTheStateAndEachKeyTheHostTakes) {
    HostState window;
    window.scene = {6, "Ring Lattice"};
    window.paused = window.fastForward = window.flashGuard = true;
    window.look = "crt";
    const std::vector<std::string> lines = hostOverlayLines(window, keyhosts::window);
    EXPECT_EQ(lines.at(0), "pattern 6/26 Ring Lattice");
    EXPECT_EQ(lines.at(1), "paused, fast forward");
    EXPECT_EQ(lines.at(2), "look crt, flash guard on");
    HostState atIntroduction;
    atIntroduction.scene = {0, "introduction"};
    const std::vector<std::string> terminal = hostOverlayLines(atIntroduction, keyhosts::terminal);
    EXPECT_EQ(terminal.at(0), "the introduction");
    EXPECT_EQ(terminal.at(1), "running");
    EXPECT_EQ(terminal.at(2), "flash guard off");
    for (const HostKey& key : kHostKeys) {
        const std::string line = std::string(key.key) + " ";
        EXPECT_EQ(hasLineWith(lines, line), (key.hosts & keyhosts::window) != 0) << key.key;
        EXPECT_EQ(hasLineWith(terminal, line), (key.hosts & keyhosts::terminal) != 0) << key.key;
        EXPECT_TRUE(!hasLineWith(lines, line) || hasLineWith(lines, std::string(key.does))) << key.key;
    }
    // Every line fits the 40 columns of a 320-pixel picture.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 38u) << line;
}

TEST(HostOverlay, AKeyOfTheShowsClosesItAndIsThenNoKeystroke) {
    HostOverlay overlay;
    EXPECT_FALSE(overlay.keyCloses());  // not shown: the key is the show's
    overlay.toggle();
    EXPECT_TRUE(overlay.shown());
    EXPECT_TRUE(overlay.keyCloses());
    EXPECT_FALSE(overlay.shown());
}

TEST(OverlayPicture, LongLinesWrapAtSpaces) {
    EXPECT_EQ(OverlayPicture::wrapped({"the window is too small", "ok"}, 10),
              (std::vector<std::string>{"the window", "is too", "small", "ok"}));
    EXPECT_EQ(OverlayPicture::wrapped({"abcdefghijkl"}, 5), (std::vector<std::string>{"abcde", "fghij", "kl"}));
}

TEST(OverlayPicture, LinesAreDrawnOnACopyInTheBrightestAttributeOnTheDarkest) {
    // 320 x 200, every pixel attribute 3; the palette's brightest is attribute 9, darkest 4.
    std::vector<std::uint8_t> pixels(320 * 200, 3);
    FrameView frame{pixels.data(), 320, 200, ScreenMode::ega320x200x16, {}, 41};
    for (int a = 0; a < 16; ++a) frame.palette[a] = 7;  // light grey
    frame.palette[9] = 63;  // white
    frame.palette[4] = 0;   // black
    OverlayPicture picture;
    EXPECT_EQ(picture.over(frame, {}).pixels, pixels.data());  // no lines: the frame itself

    const FrameView shown = picture.over(frame, {"AB"});
    EXPECT_NE(shown.pixels, pixels.data());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p == 3; })) << "the show's own";
    EXPECT_NE(shown.generation, frame.generation);
    int ink = 0, paper = 0, other = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t p = shown.at(x, y);
            // Two 8 x 8 characters with 2 pixels around them, 2 pixels from the top left.
            const bool inBox = x >= 2 && x < 22 && y >= 2 && y < 14;
            if (!inBox) other += p != 3;
            else if (p == 9) ++ink;
            else if (p == 4) ++paper;
            else ++other;
        }
    }
    EXPECT_GT(ink, 10);
    EXPECT_GT(paper, ink);
    EXPECT_EQ(other, 0);

    // The same frame and lines keep their generation; new lines or a new frame change it.
    const std::uint64_t g = shown.generation;
    EXPECT_EQ(picture.over(frame, {"AB"}).generation, g);
    EXPECT_NE(picture.over(frame, {"AC"}).generation, g);
    frame.generation = 42;
    EXPECT_NE(picture.over(frame, {"AC"}).generation, picture.over(FrameView{}, {}).generation);
}

}  // namespace
}  // namespace aw
