#include "host/terminal/TerminalTakeover.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/run/Interrupt.h"
#include "host/terminal/ImageEncoders.h"

namespace aw {

namespace {

// Leaves the alternate screen with the cursor shown and the colours reset.
// The terminal's title is kept (pushed) on the way in and put back (popped) on the way out.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l\x1b[23;0t";
constexpr char kEnterScreen[] = "\x1b[22;0t\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
// After pictures: ends an image cut off half way (a string terminator), clears the screen.
constexpr char kLeavePictures[] = "\x1b\\\x1b[0m\x1b[2J";

// The terminal's state as found and as the host sets it, for the hooks that signals run at any
// moment (a second interrupt, SIGTSTP, SIGCONT): they only call tcsetattr and write.
struct SavedTerminal {
    int in = -1, out = -1;
    termios mode{};
    volatile sig_atomic_t pictures = 0, kitty = 0;
    termios raw{};
    std::atomic<bool> hosted{false};  // a host has the terminal (and takes it back after a stop)
    std::atomic<bool> active{false};  // the terminal is in the host's mode now
};
SavedTerminal gSaved;
volatile sig_atomic_t gResized = 0;

void writeFixed(int fd, const char* s, std::size_t n) { [[maybe_unused]] ssize_t w = write(fd, s, n); }

void restoreTerminal() {
    if (!gSaved.active.exchange(false)) return;
    tcsetattr(gSaved.in, TCSAFLUSH, &gSaved.mode);
    if (gSaved.pictures) writeFixed(gSaved.out, kLeavePictures, sizeof kLeavePictures - 1);
    if (gSaved.kitty) writeFixed(gSaved.out, kKittyDeleteImage, std::strlen(kKittyDeleteImage));
    writeFixed(gSaved.out, kLeaveScreen, sizeof kLeaveScreen - 1);
}

// After a stop: raw mode and the show's screen again (the host draws the picture anew).
void retakeTerminal() {
    if (!gSaved.hosted || gSaved.active.exchange(true)) return;
    tcsetattr(gSaved.in, TCSAFLUSH, &gSaved.raw);
    writeFixed(gSaved.out, kEnterScreen, sizeof kEnterScreen - 1);
}

void onResize(int) { gResized = 1; }

void watchResizes(bool on) {
    struct sigaction action{};
    action.sa_handler = on ? onResize : SIG_DFL;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked poll returns and the host reads the new size
    sigaction(SIGWINCH, &action, nullptr);
}

void writeAll(int fd, std::string_view s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Gives the terminal back and the signals their usual meaning.
void release() {
    gSaved.hosted = false;
    restoreTerminal();
    setInterruptRestoreHook(nullptr);
    setJobControlHooks(nullptr, nullptr);
    watchResizes(false);
}

}  // namespace

std::unique_ptr<TerminalTakeover> TerminalTakeover::take(int in, int out, std::string& whyNot) {
    termios saved{};
    if (!isatty(in) || !isatty(out) || tcgetattr(in, &saved) != 0) {
        whyNot = "standard input and output are not a terminal";
        return nullptr;
    }
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    // Ctrl+C still interrupts; Ctrl+Z and Ctrl+\ become keystrokes.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;

    gSaved.in = in;
    gSaved.out = out;
    gSaved.mode = saved;
    gSaved.pictures = 0;
    gSaved.kitty = 0;
    gSaved.raw = raw;
    installInterruptHandlers();
    watchResizes(true);
    gSaved.active = true;
    gSaved.hosted = true;
    setInterruptRestoreHook(restoreTerminal);
    setJobControlHooks(restoreTerminal, retakeTerminal);
    static const bool restoredAtExit = std::atexit(restoreTerminal) == 0;
    (void)restoredAtExit;
    if (tcsetattr(in, TCSAFLUSH, &raw) != 0) {
        whyNot = std::string("cannot set the terminal's mode: ") + std::strerror(errno);
        release();
        return nullptr;
    }
    writeAll(out, kEnterScreen);
    return std::unique_ptr<TerminalTakeover>(new TerminalTakeover());
}

TerminalTakeover::~TerminalTakeover() { release(); }

void TerminalTakeover::drawsPictures(bool kitty) {
    gSaved.pictures = 1;
    gSaved.kitty = kitty;
}

bool TerminalTakeover::takeResized() {
    // A continue after a stop counts as a new size too.
    if (takeContinued()) gResized = 1;
    if (!gResized) return false;
    gResized = 0;
    return true;
}

}  // namespace aw
