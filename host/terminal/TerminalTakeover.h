#pragma once
// The terminal taken over for the show and given back as it was. Taken: raw mode (Ctrl+C still
// interrupts and Ctrl+Z suspends; Ctrl+\ becomes a keystroke like the other Ctrl+letters), the
// alternate screen with the cursor hidden and the terminal's title kept. Given back on every way
// out: the end of the takeover, a second signal (the interrupt restore hook), exit(), and a stop
// (SIGTSTP: Ctrl+Z, or a `kill -TSTP`), after which SIGCONT takes it again. The hooks that signals
// run only call tcsetattr, clock_gettime and write. The state they read is the process's, so
// there is one takeover at a time.
#include <cstdint>
#include <memory>
#include <string>

namespace aw {

class TerminalTakeover {
public:
    // Takes over the terminal on `in` and `out`. Returns nullptr, with the reason in whyNot, when
    // they are not a terminal or its mode cannot be set.
    static std::unique_ptr<TerminalTakeover> take(int in, int out, std::string& whyNot);
    // Gives the terminal back.
    ~TerminalTakeover();
    TerminalTakeover(const TerminalTakeover&) = delete;
    TerminalTakeover& operator=(const TerminalTakeover&) = delete;

    // From now on the way out also ends an image cut off half way and clears the screen, and with
    // `kitty` removes the image kitty keeps apart from the text.
    void drawsPictures(bool kitty);

    // What came to the terminal since the last call.
    struct Changes {
        bool resized = false;    // its size may be new
        bool continued = false;  // the process went on after a stop: the terminal was the shell's
        std::int64_t stoppedNs = 0;  // how long the process stood stopped, on the wall clock
    };
    Changes takeChanges();

private:
    TerminalTakeover() = default;
};

}  // namespace aw
