#pragma once
// The show in a terminal, for a machine with no graphical display or a session over SSH. The
// terminal is taken over for the run and put back as it was on every way out (TerminalTakeover);
// the graphics modes are drawn as images (kitty, sixel, iTerm2) or as block and sextant symbols,
// whichever the terminal has (TerminalProbe), and the 80 x 25 text mode as text cells, fitted
// again when the terminal is resized (TerminalPresenter). With --terminal-graphics none the display
// has the text mode alone, so the show's first mode change fails and its failure page appears.
// Keys are read raw and decoded (TerminalKeys); the host waits on them, on a signal, on the
// writer, on a continue after a stop and on the flash guard's next change of what it shows. The
// viewer sees the picture through the flash guard (Alt+G), and Alt+H writes the host's keys over it.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options/Options.h"
#include "host/flash/FlashGuard.h"
#include "host/pace/PacedHost.h"
#include "host/run/HostOverlay.h"
#include "host/terminal/TerminalKeys.h"
#include "host/terminal/TerminalPresenter.h"
#include "host/terminal/TerminalProbe.h"
#include "host/terminal/TerminalTakeover.h"
#include "host/terminal/TerminalWriter.h"

namespace aw {

struct TerminalSettings {
    Speed speed;
    TerminalGraphics graphics = TerminalGraphics::automatic;
    double bytesPerSecond = 2e6;
    std::string screenshotDir = ".";  // where Alt+S puts its pictures
    bool flashGuard = false;          // the flash guard at the start (Alt+G switches)
};

// Why there is no terminal host: no terminal, or one that cannot show the show (TERM=dumb, or a
// terminal that names no kind and answers no query), which is refused before it is taken over.
struct NoTerminal {
    std::string why;
    bool cannotShow = false;
};

class TerminalHost : public PacedHost {
public:
    // Takes over the terminal on standard input and output, and finds what it can show. Returns
    // nullptr, with the reason in whyNot, when they are not a terminal or it cannot show the show.
    static std::unique_ptr<TerminalHost> open(const TerminalSettings& settings, NoTerminal& whyNot);
    ~TerminalHost() override;

    // A message for stderr once the terminal is given back, after those of the controls.
    void sayAtEnd(std::string message) { endMessages_.push_back(std::move(message)); }

    // Whether the display has the graphics modes (all but --terminal-graphics none).
    bool drawsGraphics() const { return graphics_ != TerminalGraphics::none; }
    // The display of --terminal-graphics none: the text mode alone.
    static void removeGraphicsModes(DisplayMachine& machine);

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
    TerminalHost(const TerminalSettings& settings, int in, int out, std::unique_ptr<TerminalTakeover> terminal,
                 Found found);

    void checkResize();
    // The messages kept for the end, on stderr in the terminal's encoding.
    void sayLater() const;
    void readKeys(DisplayMachine& machine);
    void control(HostControl control, DisplayMachine& machine);
    void takeControls(DisplayMachine& machine);
    // A keystroke for the show, unless it only closes the overlay.
    void press(DisplayMachine& machine, std::string key);
    // The picture as the viewer is to see it now: through the flash guard.
    FrameView viewerFrame(const DisplayMachine& machine);
    void sendWaitingFrame(const DisplayMachine& machine);

    int in_;
    std::unique_ptr<TerminalTakeover> terminal_;
    TerminalGraphics graphics_;
    TerminalKeyDecoder decoder_;
    std::deque<HostControl> controls_;  // decoded, not yet done
    std::int64_t escapeDeadline_ = 0;
    std::string typed_;
    std::string screenshotDir_;
    std::string title_;  // the terminal's title as the show last set it, set again after a stop
    std::string status_;  // the show's status line, which the title is made from
    // What the controls have to say, printed once the terminal is given back (stderr is the
    // terminal, and a line there would break into the picture).
    std::vector<std::string> laterMessages_;
    std::vector<std::string> endMessages_;  // sayAtEnd's, said last
    TerminalWriter writer_;  // everything written to the terminal, in order
    TerminalPresenter presenter_;
    FlashGuard guard_;
    HostOverlay overlay_;
};

}  // namespace aw
