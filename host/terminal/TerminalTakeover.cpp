#include "host/terminal/TerminalTakeover.h"

#include <signal.h>
#include <termios.h>
#include <time.h>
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
// When the process last stopped, and how long its stops lasted since the host last asked, on the
// monotonic clock that the host's wall clock reads.
std::atomic<std::int64_t> gStoppedAt{0}, gStoppedNs{0};

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

// A stop gives the terminal back as the end of the run does, and notes when.
void suspendTerminal() {
    gStoppedAt = monotonicNs();
    restoreTerminal();
}

void resumeTerminal() {
    if (const std::int64_t at = gStoppedAt.exchange(0); at != 0) gStoppedNs += monotonicNs() - at;
    retakeTerminal();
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
    // Ctrl+C still interrupts, and Ctrl+Z suspends whatever the shell had it as: the terminal
    // sends SIGTSTP to the job, so the show never sees it. Ctrl+\ becomes a keystroke.
    raw.c_cc[VSUSP] = 0x1A;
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
    gStoppedAt = 0;
    gStoppedNs = 0;
    setJobControlHooks(suspendTerminal, resumeTerminal);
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

TerminalTakeover::Changes TerminalTakeover::takeChanges() {
    Changes changes;
    changes.continued = takeContinued();
    changes.stoppedNs = gStoppedNs.exchange(0);
    changes.resized = gResized != 0 || changes.continued;  // a continue may come with a new size
    gResized = 0;
    return changes;
}

}  // namespace aw
