// The terminal's images after the first are sent as the pieces that changed: played onto a screen
// in pixels, each update leaves the screen as a whole redraw of the same frame would, for sixel,
// kitty and iTerm2, at cell sizes that do and do not divide sixel's bands; a small change costs a
// small part of a whole image; and where the cell size is unknown every frame is drawn whole.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/mman.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "display/DisplayMachine.h"
#include "host/terminal/TerminalPresenter.h"
#include "tests/terminal/PixelScreen.h"

namespace aw {
namespace {

// A pseudo-terminal of a size (the presenter reads it) and a file for what is written to it.
struct FakeTerminal {
    int master = -1, slave = -1, file = -1;
    off_t read = 0;
    FakeTerminal(int columns, int rows, int cellWidth, int cellHeight) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_xpixel = static_cast<unsigned short>(columns * cellWidth);
        size.ws_ypixel = static_cast<unsigned short>(rows * cellHeight);
        EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        file = memfd_create("terminal", 0);
    }
    ~FakeTerminal() {
        close(master), close(slave), close(file);
    }
    // What was written since the last call.
    std::string written() {
        std::string out;
        char buf[65536];
        for (ssize_t n; (n = pread(file, buf, sizeof buf, read)) > 0; read += n) out.append(buf, static_cast<std::size_t>(n));
        return out;
    }
};

// Shows the machine's frame through a presenter of its own; returns what it wrote.
std::string present(TerminalPresenter& presenter, TerminalWriter& writer, FakeTerminal& terminal,
                    const DisplayMachine& machine) {
    HostStats stats;
    // The presenter sends at most 30 frames a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
    presenter.present(machine.frame(), machine.text(), false, stats);
    EXPECT_TRUE(writer.drain(5000));
    return terminal.written();
}

// The frame drawn whole, on a screen of its own.
std::vector<int> wholeRedraw(TerminalGraphics graphics, const DisplayMachine& machine, int cw, int ch,
                             std::size_t& bytes) {
    FakeTerminal terminal(80, 25, cw, ch);
    TerminalWriter writer(terminal.file);
    TerminalPresenter presenter(terminal.slave, writer, graphics, {}, {}, 1e12);
    const std::string out = present(presenter, writer, terminal, machine);
    bytes = out.size();
    test::PixelScreen screen(80, 25, cw, ch);
    screen.play(out);
    return screen.seen();
}

// Changes to the picture, one frame each: small ones, one at the picture's edge, a recoloured
// attribute, and a palette changed whole.
const std::vector<std::pair<const char*, std::function<void(RasterSurface&)>>>& steps() {
    static const std::vector<std::pair<const char*, std::function<void(RasterSurface&)>>> kSteps = {
        {"a box", [](RasterSurface& s) { s.fillRect(100, 100, 20, 10, 4); }},
        {"a line across", [](RasterSurface& s) { s.drawLine({0, 0}, {639, 349}, 14); }},
        {"a pixel at the bottom right", [](RasterSurface& s) { s.setPixel({639, 349}, 12); }},
        {"a recoloured attribute", [](RasterSurface& s) { s.setPaletteEntry(4, 50); }},
        {"two boxes far apart", [](RasterSurface& s) { s.fillRect(3, 5, 7, 7, 9), s.fillRect(600, 300, 9, 40, 2); }},
        {"a palette changed whole", [](RasterSurface& s) { for (int a = 1; a < 16; ++a) s.setPaletteEntry(a, 63 - a); }},
        {"a box after it", [](RasterSurface& s) { s.fillRect(300, 200, 50, 3, 7); }},
    };
    return kSteps;
}

TEST(TerminalImagePieces, EachUpdateLeavesTheScreenAsAWholeRedrawWould) {
    const std::pair<TerminalGraphics, const char*> modes[] = {
        {TerminalGraphics::sixel, "sixel"}, {TerminalGraphics::kitty, "kitty"}, {TerminalGraphics::iterm, "iterm"}};
    for (const auto& [graphics, name] : modes) {
        for (const auto& [cw, ch] : {std::pair{8, 16}, std::pair{6, 13}, std::pair{10, 20}}) {
            SCOPED_TRACE(std::string(name) + ", cells of " + std::to_string(cw) + " x " + std::to_string(ch));
            DisplayMachine machine;
            machine.setStartupMode(ScreenMode::ega640x350x16);
            // Slanted stripes in every colour, so that a whole image costs what a busy picture does.
            for (int x = -350; x < 640; x += 3) machine.screen().drawLine({x, 0}, {x + 349, 349}, 1 + (x + 350) / 3 % 15);
            FakeTerminal terminal(80, 25, cw, ch);
            TerminalWriter writer(terminal.file);
            TerminalPresenter presenter(terminal.slave, writer, graphics, {}, {}, 1e12);
            test::PixelScreen screen(80, 25, cw, ch);
            screen.play(present(presenter, writer, terminal, machine));
            for (const auto& [what, change] : steps()) {
                change(machine.screen());
                const std::string out = present(presenter, writer, terminal, machine);
                screen.play(out);
                std::size_t wholeBytes = 0;
                const std::vector<int> want = wholeRedraw(graphics, machine, cw, ch, wholeBytes);
                const std::vector<int> got = screen.seen();
                int wrong = 0, firstWrong = -1;
                for (std::size_t i = 0; i < want.size(); ++i)
                    if (got[i] != want[i]) wrong += 1, firstWrong = firstWrong < 0 ? static_cast<int>(i) : firstWrong;
                EXPECT_EQ(wrong, 0) << "after " << what << ", first at " << firstWrong % screen.width() << ","
                                    << firstWrong / screen.width();
                if (std::string_view(what) == "a box" || std::string_view(what) == "a pixel at the bottom right") {
                    EXPECT_LT(out.size() * 4, wholeBytes) << what << " is sent as a small piece";
                }
            }
        }
    }
}

TEST(TerminalImagePieces, WhereTheCellSizeIsUnknownEveryFrameIsTheWholeImage) {
    for (TerminalGraphics graphics : {TerminalGraphics::sixel, TerminalGraphics::iterm}) {
        DisplayMachine machine;
        machine.setStartupMode(ScreenMode::ega640x350x16);
        FakeTerminal terminal(80, 25, 0, 0);
        TerminalWriter writer(terminal.file);
        TerminalPresenter presenter(terminal.slave, writer, graphics, {}, {}, 1e12);
        present(presenter, writer, terminal, machine);
        machine.screen().fillRect(100, 100, 20, 10, 4);
        const std::string out = present(presenter, writer, terminal, machine);
        // 80 x 24 cells of the 8 x 16 taken: 512 x 384 pixels, at column 9.
        const std::string whole = graphics == TerminalGraphics::sixel ? "\x1b[1;9H\x1bP0;1;0q\"1;1;512;384"
                                                                      : "width=512px;height=384px";
        EXPECT_NE(out.find(whole), std::string::npos) << terminalGraphicsName(graphics);
    }
}

}  // namespace
}  // namespace aw
