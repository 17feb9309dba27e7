#pragma once
// The show in a terminal, for a machine with no graphical display or a session over SSH. The
// graphics modes are drawn as images (kitty, sixel, iTerm2) or as block and sextant symbols,
// whichever the terminal has (TerminalProbe), fitted at 4:3 and fitted again when the terminal is
// resized (TerminalLayout); the 80 x 25 text mode is written as text cells in its 16 colours. Only
// changed frames are sent, at most 30 a second and within the output cap (OutputBudget), by a
// thread of their own (TerminalWriter). With --terminal-graphics none the display has the text
// mode alone, so the show's first mode change fails and its failure page appears. Keys are read
// raw. The terminal is put back as it was on every way out (its mode, the screen, the cursor, any
// image): a normal end, an exception, a signal (the run ends on the normal way out; a second
// signal runs the restore hook before the process ends), and exit().

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/TextConsole.h"
#include "host/options/Options.h"
#include "host/pace/PacedHost.h"
#include "host/terminal/ImageEncoders.h"
#include "host/terminal/OutputBudget.h"
#include "host/terminal/SymbolPicture.h"
#include "host/terminal/TerminalKeys.h"
#include "host/terminal/TerminalLayout.h"
#include "host/terminal/TerminalProbe.h"
#include "host/terminal/TerminalWriter.h"

namespace aw {

struct TerminalSettings {
    Speed speed;
    TerminalGraphics graphics = TerminalGraphics::automatic;
    double bytesPerSecond = 2e6;
    std::string screenshotDir = ".";  // where Alt+S puts its pictures
};

class TerminalHost : public PacedHost {
public:
    // Takes over the terminal on standard input and output, and finds what it can show. Returns
    // nullptr, with the reason in whyNot, when they are not a terminal.
    static std::unique_ptr<TerminalHost> open(const TerminalSettings& settings, std::string& whyNot);
    ~TerminalHost() override;

    // Whether the display has the graphics modes (all but --terminal-graphics none).
    bool drawsGraphics() const { return graphics_ != TerminalGraphics::none; }
    // The display of --terminal-graphics none: the text mode alone.
    static void removeGraphicsModes(DisplayMachine& machine);

    // One cell as ANSI output: colours (CGA order 0-15 on 0-7) and the character as UTF-8.
    static std::string cellColours(int fg, int bg);
    static std::string cellCharacter(char ch);

protected:
    bool present(const DisplayMachine& machine, bool force) override;
    void pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) override;
    // Where the show is, as the terminal's title.
    void showStatus(const std::string& line) override;

private:
    struct Found {
        TerminalGraphics graphics;
        EnvironmentGuess guess;
        TerminalAnswers answers;
        std::string typed;  // keys that came during the query
    };
    TerminalHost(const TerminalSettings& settings, int in, int out, Found found);

    void checkResize();
    void readKeys(DisplayMachine& machine);
    void control(HostControl control, DisplayMachine& machine);
    void readSize();
    TerminalLayout layoutFor(ScreenMode mode) const;
    bool frameWaiting(const DisplayMachine& machine) const;
    void sendWaitingFrame(const DisplayMachine& machine);
    void clearScreen(std::string& out) const;
    void writeTextCells(const TextConsole& text, const TerminalLayout& layout, bool full, std::string& out);
    void writeNotice(std::string& out) const;
    void writePicture(const FrameView& frame, const TerminalLayout& layout, std::string& out);
    // What it shows, for AW_HOST_STATS: "sixel, 100 x 40 cells of 6 x 13 px; picture ...".
    std::string description() const;

    int in_, out_;
    TerminalGraphics graphics_;
    ColourDepth colours_;
    TerminalAnswers answers_;
    TerminalSize size_;
    TerminalKeyDecoder decoder_;
    std::int64_t escapeDeadline_ = 0;
    std::string typed_;
    std::string screenshotDir_;
    // What the controls have to say, printed once the terminal is given back (stderr is the
    // terminal, and a line there would break into the picture).
    std::vector<std::string> laterMessages_;
    TerminalWriter writer_;
    OutputBudget budget_;

    bool shownValid_ = false;  // the terminal shows shownLayout_ with what it holds
    TerminalLayout shownLayout_;
    FrameWatch watch_;
    std::array<TextCell, TextConsole::kRows * TextConsole::kMaxColumns> shown_{};
    SymbolPicture symbols_;
    SixelImage sixel_;
    PngImage png_;
    std::uint64_t heldGeneration_ = ~0ull;  // the frame last held back
};

}  // namespace aw
