#pragma once
// The show in a text terminal, for a machine with no graphical display: the 80 x 25 text mode
// drawn with ANSI colours, keys read raw from the terminal. The display has no graphics modes, so
// the show's first mode change fails and its failure page is what appears. The terminal is put
// back as it was on every way out: a normal end, an exception, a signal (the run ends on the
// normal way out; a second signal runs the restore hook before the process ends), and exit().

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "display/TextConsole.h"
#include "host/common/PacedHost.h"
#include "host/terminal/TerminalKeys.h"

namespace aw {

class TerminalHost : public PacedHost {
public:
    // Takes over the terminal on standard input and output. Returns nullptr, with the reason in
    // whyNot, when they are not a terminal.
    static std::unique_ptr<TerminalHost> open(double speed, bool speedMax, std::string& whyNot);
    ~TerminalHost() override;

    // The display a terminal can show: the text mode alone.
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
    TerminalHost(double speed, bool speedMax, int in, int out);

    void checkResize();
    void readKeys(DisplayMachine& machine);
    void readSize();

    int in_, out_;
    TerminalKeyDecoder decoder_;
    std::int64_t escapeDeadline_ = 0;
    int rows_ = 25, columns_ = 80;
    bool shownValid_ = false;  // the terminal shows the cells of shown_
    FrameWatch watch_;
    std::array<TextCell, TextConsole::kRows * TextConsole::kMaxColumns> shown_{};
};

}  // namespace aw
