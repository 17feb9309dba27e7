#pragma once
// Bytes read raw from a terminal as keystrokes of the old keyboard. Printable characters and
// control characters stand for themselves (Enter 13, Tab 9, Ctrl+letter 1-26), DEL is Backspace
// (8), UTF-8 Latin-1 letters give their code, and the escape sequences of the cursor, editing and
// function keys give character 0 and the key's scan code. A lone ESC is told apart from the start
// of a sequence by time: it is given out when no more bytes follow within a short while. The
// terminal's answers to the host's query, when they come after it stopped waiting, give nothing.
// The host's keys (HostKeys) are kept apart from the keystrokes in each form terminals send Alt in:
// ESC and the lower-case letter, the 8-bit meta byte (0x80 | letter), and that meta character in
// UTF-8 (U+0080 + letter, two bytes). A typed Latin-1 letter that is one of these (ð for Alt+P)
// is therefore the host's too; any other passes as typed. Alt+C gives nothing (no CRT look in a
// terminal). Alt+Right, Alt+Left and Alt+Home come as CSI 1;3C (D, H) or as ESC and the arrow's
// own sequence. Any other Alt+key is ESC and the key.
#include <string>
#include <string_view>
#include <vector>

#include "host/run/HostControl.h"
#include "host/run/HostKeys.h"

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
    void takeHostKey(const HostKey& key);

    std::string pending_;
    std::vector<HostControl> controls_;
};

}  // namespace aw
