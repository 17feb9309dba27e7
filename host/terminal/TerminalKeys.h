#pragma once
// Bytes read raw from a terminal as keystrokes of the old keyboard. Printable characters and
// control characters stand for themselves (Enter 13, Tab 9, Ctrl+letter 1-26), DEL is Backspace
// (8), UTF-8 Latin-1 letters give their code, and the escape sequences of the cursor, editing and
// function keys give character 0 and the key's scan code. A lone ESC is told apart from the start
// of a sequence by time: it is given out when no more bytes follow within a short while. The
// terminal's answers to the host's query, when they come after it stopped waiting, give nothing.
// Alt+P, Alt+F and Alt+S (ESC and the lower-case letter, as terminals send Alt) are the host's
// controls, kept apart from the keystrokes; any other Alt+key is ESC and the key.
#include <string>
#include <string_view>
#include <vector>

#include "host/run/HostControl.h"

namespace aw {

class TerminalKeyDecoder {
public:
    // How long to wait after an ESC for the rest of a sequence, in milliseconds.
    static constexpr int kEscapeWaitMs = 30;

    // Takes bytes read from the terminal; returns the keystrokes they complete.
    std::vector<std::string> feed(std::string_view bytes);
    // Nothing more arrived in time: gives out what is held (a lone ESC, or a sequence that was
    // cut off, as ESC and its characters).
    std::vector<std::string> flush();
    // True while bytes are held that may yet become one keystroke.
    bool holding() const { return !pending_.empty(); }
    // The controls decoded since the last call, in the order typed.
    std::vector<HostControl> takeControls();

private:
    // Decodes one keystroke from the front of pending_; false if more bytes are needed.
    bool takeOne(std::vector<std::string>& out);

    std::string pending_;
    std::vector<HostControl> controls_;
};

}  // namespace aw
