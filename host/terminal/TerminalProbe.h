#pragma once
// What a terminal can show. The environment gives a first answer (TERM, COLORTERM, TERM_PROGRAM and
// the like, through libchafa's terminal database); a short query of the terminal itself settles
// the rest: a kitty graphics query, the cell size in pixels (CSI 16 t), the largest sixel image
// (XTSMGRAPHICS), and last the device attributes (DA1), which every terminal answers and which
// tell sixel support (attribute 4). The answer to DA1 ends the wait; a terminal that never answers
// is waited for only a short while.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/options/Options.h"

namespace aw {

// The colours the symbols are written in.
enum class ColourDepth { truecolor, indexed256, indexed16 };

// How a character cell is split for the symbols: upper and lower half blocks (1 x 2), quadrants
// (2 x 2), or the sextants of the legacy computing block (2 x 3).
enum class CellSplit { halves, quadrants, sextants };

struct EnvironmentGuess {
    TerminalGraphics pixels = TerminalGraphics::symbols;  // kitty, sixel or iterm when the environment tells one
    ColourDepth colours = ColourDepth::indexed16;
    CellSplit split = CellSplit::sextants;
};

// environment: "NAME=value" strings, as in environ.
EnvironmentGuess guessFromEnvironment(const std::vector<std::string>& environment);

// What the environment says of the terminal's kind: TERM names one; it names none (TERM unset or
// empty), and the terminal is asked before it is taken over; or it is "dumb", a terminal that takes
// no control sequence at all (an editor's shell buffer, a log), and nothing is written to it.
enum class TerminalName { named, unnamed, dumb };
TerminalName terminalName(const std::vector<std::string>& environment);

// The query written to the terminal; its answers end with the one to DA1.
extern const std::string_view kTerminalQuery;
constexpr int kTerminalQueryWaitMs = 300;

struct TerminalAnswers {
    bool complete = false;  // the answer to DA1 came
    bool sixel = false;
    bool kitty = false;
    int cellWidth = 0, cellHeight = 0;          // pixels, 0 when not told
    int sixelMaxWidth = 0, sixelMaxHeight = 0;  // pixels, 0 when not told
};

// Reads the answers out of the bytes the terminal sent; the bytes that are no answer (keys typed
// meanwhile) are left in `rest`, in order.
TerminalAnswers parseAnswers(std::string_view bytes, std::string& rest);

// Writes the query to `out` and reads the answers from `in` until DA1's comes or `waitMs` pass.
TerminalAnswers queryTerminal(int in, int out, int waitMs, std::string& rest);

// The same, asked of a terminal not taken over yet: its echo and line mode are off for the wait,
// then as they were.
TerminalAnswers queryBeforeTakeover(int in, int out, int waitMs, std::string& rest);

// The graphics the show is drawn with: the one asked for, or for `automatic` the best the
// terminal has (kitty, then sixel, then iTerm2 images, else symbols).
TerminalGraphics chooseGraphics(TerminalGraphics asked, const EnvironmentGuess& guess, const TerminalAnswers& answers);

}  // namespace aw
