#pragma once
// What the terminal shows: each frame laid out for the terminal's size (TerminalLayout) and
// written as text cells in the 16 colours (the text mode), as block and sextant symbols, or as an
// image (kitty, sixel, iTerm2; after the first, only its pieces that changed), with the screen cleared around it whenever the layout changes;
// a terminal too small gets a one-line notice. Only new frames are sent, within the output cap
// (OutputBudget), through the writer's thread (TerminalWriter).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "display/TextConsole.h"
#include "host/options/Options.h"
#include "host/pace/HostStats.h"
#include "host/terminal/ImageEncoders.h"
#include "host/terminal/ImagePieces.h"
#include "host/terminal/OutputBudget.h"
#include "host/terminal/SymbolPicture.h"
#include "host/terminal/TerminalLayout.h"
#include "host/terminal/TerminalProbe.h"
#include "host/terminal/TerminalWriter.h"

namespace aw {

class TerminalPresenter {
public:
    // `out` is the terminal, for its size; what is drawn goes through `writer`.
    TerminalPresenter(int out, TerminalWriter& writer, TerminalGraphics graphics, const EnvironmentGuess& guess,
                      const TerminalAnswers& answers, double bytesPerSecond);

    // Reads the terminal's size again (it was resized): what it showed may have moved or gone.
    void resized();

    // Sends the frame (as the viewer is to see it; the text mode's cells from `text`) when it is
    // new or its layout changed, or with `force` whatever it shows; a frame that the writer or the
    // output cap holds back is counted in `stats` and waits. Returns true when something was sent.
    bool present(const FrameView& frame, const TextConsole& text, bool force, HostStats& stats);
    // Whether the frame is not yet shown as it is now.
    bool frameWaiting(const FrameView& frame, const TextConsole& text) const;
    // Lines of text written over whatever is shown, at its top left (Alt+H); none: the picture
    // alone. A change draws the whole picture again.
    void setOverlay(std::vector<std::string> lines);
    // Whether a frame may be sent at wall time `now`: the writer has finished the last one and
    // the cap allows the next; and the wall time at which the cap allows it.
    bool maySend(std::int64_t now) const { return !writer_.busy() && budget_.allows(now); }
    std::int64_t nextAllowedNs() const { return budget_.nextAllowedNs(); }

    // What it shows, for AW_HOST_STATS: "sixel, 100 x 40 cells of 6 x 13 px; picture 100 x 35
    // cells at column 1 row 3, 600 x 450 px".
    std::string description() const;

    // One cell as ANSI output: colours (CGA order 0-15 on 0-7) and the character as UTF-8.
    static std::string cellColours(int fg, int bg);
    static std::string cellCharacter(char ch);

private:
    TerminalLayout layoutFor(ScreenMode mode, const TextConsole& text) const;
    void clearScreen(std::string& out) const;
    void writeTextCells(const TextConsole& text, const TerminalLayout& layout, bool full, std::string& out);
    void writeNotice(std::string& out) const;
    // full: the screen was cleared. Otherwise an image is sent as the pieces that changed, where
    // the terminal keeps the rest and the pieces can be placed (the cell size is known).
    void writePicture(const FrameView& frame, const TerminalLayout& layout, bool full, std::string& out);
    void writeOverlay(std::string& out) const;

    int out_;
    TerminalWriter& writer_;
    TerminalGraphics graphics_;
    ColourDepth colours_;
    TerminalAnswers answers_;
    TerminalSize size_;
    OutputBudget budget_;

    bool shownValid_ = false;  // the terminal shows shownLayout_ with what it holds
    TerminalLayout shownLayout_;
    FrameWatch watch_;
    std::array<TextCell, TextConsole::kRows * TextConsole::kMaxColumns> shown_{};
    SymbolPicture symbols_;
    SixelImage sixel_;
    PngImage png_;
    ImagePieces pieces_;
    std::uint64_t heldGeneration_ = ~0ull;  // the frame last held back
    std::vector<std::string> overlay_;
};

}  // namespace aw
