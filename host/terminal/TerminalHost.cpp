#include "host/terminal/TerminalHost.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/common/Interrupt.h"

namespace aw {

namespace {

// Leaves the alternate screen with the cursor shown and the colours reset.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";

// The terminal's state as found and as the host sets it, for the hooks that signals run at any
// moment (a second interrupt, SIGTSTP, SIGCONT): they only call tcsetattr and write.
struct SavedTerminal {
    int in = -1, out = -1;
    termios mode{};
    termios raw{};
    std::atomic<bool> hosted{false};  // a host has the terminal (and takes it back after a stop)
    std::atomic<bool> active{false};  // the terminal is in the host's mode now
};
SavedTerminal gSaved;
volatile sig_atomic_t gResized = 0;

void restoreTerminal() {
    if (!gSaved.active.exchange(false)) return;
    tcsetattr(gSaved.in, TCSAFLUSH, &gSaved.mode);
    [[maybe_unused]] ssize_t n = write(gSaved.out, kLeaveScreen, sizeof kLeaveScreen - 1);
}

// After a stop: raw mode and the show's screen again (the host draws the picture anew).
void retakeTerminal() {
    if (!gSaved.hosted || gSaved.active.exchange(true)) return;
    tcsetattr(gSaved.in, TCSAFLUSH, &gSaved.raw);
    [[maybe_unused]] ssize_t n = write(gSaved.out, kEnterScreen, sizeof kEnterScreen - 1);
}

void onResize(int) { gResized = 1; }

void watchResizes(bool on) {
    struct sigaction action{};
    action.sa_handler = on ? onResize : SIG_DFL;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked poll returns and the host reads the new size
    sigaction(SIGWINCH, &action, nullptr);
}

void writeAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// The 16 text colours in CGA order as ANSI colour numbers (ANSI swaps red and blue).
constexpr int kAnsiOfCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string TerminalHost::cellColours(int fg, int bg) {
    const int f = fg & 15, b = bg & 7;
    return "\x1b[0;" + std::to_string((f >= 8 ? 90 : 30) + kAnsiOfCga[f & 7]) + ";" + std::to_string(40 + kAnsiOfCga[b]) + "m";
}

std::string TerminalHost::cellCharacter(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
    if (c >= 0xA0) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    return " ";
}

void TerminalHost::removeGraphicsModes(DisplayMachine& machine) {
    for (ScreenMode m : {ScreenMode::cga320x200x4, ScreenMode::ega320x200x16, ScreenMode::ega640x350x16}) {
        machine.screen().setModeAvailable(m, false);
    }
}

std::unique_ptr<TerminalHost> TerminalHost::open(double speed, bool speedMax, std::string& whyNot) {
    const int in = STDIN_FILENO, out = STDOUT_FILENO;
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
    // Ctrl+C still interrupts; Ctrl+Z and Ctrl+\ become keystrokes like the other Ctrl+letters.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;

    gSaved.in = in;
    gSaved.out = out;
    gSaved.mode = saved;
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
        gSaved.hosted = false;
        restoreTerminal();
        setInterruptRestoreHook(nullptr);
        setJobControlHooks(nullptr, nullptr);
        watchResizes(false);
        whyNot = std::string("cannot set the terminal's mode: ") + std::strerror(errno);
        return nullptr;
    }
    writeAll(out, kEnterScreen);
    return std::unique_ptr<TerminalHost>(new TerminalHost(speed, speedMax, in, out));
}

TerminalHost::TerminalHost(double speed, bool speedMax, int in, int out)
    : PacedHost(speed, speedMax, kNsPerSecond / 60), in_(in), out_(out) {
    readSize();
}

TerminalHost::~TerminalHost() {
    gSaved.hosted = false;
    restoreTerminal();
    setInterruptRestoreHook(nullptr);
    setJobControlHooks(nullptr, nullptr);
    watchResizes(false);
}

void TerminalHost::readSize() {
    winsize size{};
    if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    }
}

void TerminalHost::checkResize() {
    // A continue after a stop (the terminal was the shell's meanwhile) counts as a new size too.
    if (takeContinued()) gResized = 1;
    if (gResized) {
        gResized = 0;
        readSize();
        shownValid_ = false;
    }
}

bool TerminalHost::present(const DisplayMachine& machine, bool force) {
    checkResize();
    const FrameView frame = machine.frame();
    if (shownValid_ && !force && !watch_.isNew(frame)) return false;
    const TextConsole& text = machine.text();
    const bool full = !shownValid_ || force;
    std::string out;
    if (full) out += "\x1b[0m\x1b[2J";
    int lastFg = -1, lastBg = -1, cursorRow = -1, cursorColumn = -1;
    const int rows = std::min(rows_, TextConsole::kRows);
    const int columns = std::min(columns_, TextConsole::kMaxColumns);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            const TextCell& cell = text.cell(r, c);
            TextCell& was = shown_[(r - 1) * TextConsole::kMaxColumns + (c - 1)];
            if (!full && cell.ch == was.ch && cell.fg == was.fg && cell.bg == was.bg) continue;
            was = cell;
            if (r != cursorRow || c != cursorColumn) out += "\x1b[" + std::to_string(r) + ";" + std::to_string(c) + "H";
            if (cell.fg != lastFg || cell.bg != lastBg) {
                out += cellColours(cell.fg, cell.bg);
                lastFg = cell.fg;
                lastBg = cell.bg;
            }
            out += cellCharacter(cell.ch);
            cursorRow = r;
            cursorColumn = c + 1;
        }
    }
    shownValid_ = true;
    watch_.saw(frame);
    if (out.empty()) return false;
    writeAll(out_, out);
    return true;
}

void TerminalHost::readKeys(DisplayMachine& machine) {
    char buf[256];
    for (;;) {
        const ssize_t n = read(in_, buf, sizeof buf);
        if (n <= 0) break;
        for (std::string& key : decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)))) {
            machine.keyboard().press(std::move(key));
        }
        if (decoder_.holding()) escapeDeadline_ = wallNow() + TerminalKeyDecoder::kEscapeWaitMs * 1'000'000LL;
    }
    if (decoder_.holding() && wallNow() >= escapeDeadline_) {
        for (std::string& key : decoder_.flush()) machine.keyboard().press(std::move(key));
    }
}

void TerminalHost::pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) {
    checkResize();
    readKeys(machine);
    if (!shownValid_) present(machine, true);
    std::int64_t limit = -1;  // milliseconds for poll; -1 waits for input with no limit
    const std::int64_t now = wallNow();
    if (until) {
        if (*until <= now) return;
        limit = (*until - now + 999'999) / 1'000'000;
    } else if (machine.keyboard().pending() > 0) {
        return;
    }
    if (decoder_.holding()) {
        const std::int64_t escapeWait = std::max<std::int64_t>(0, (escapeDeadline_ - now + 999'999) / 1'000'000);
        limit = limit < 0 ? escapeWait : std::min(limit, escapeWait);
    }
    pollfd fds[3] = {{in_, POLLIN, 0}, {interruptWakeFd(), POLLIN, 0}, {continueWakeFd(), POLLIN, 0}};
    poll(fds, 3, static_cast<int>(std::min<std::int64_t>(limit, 1'000'000'000)));
    checkResize();
    readKeys(machine);
}

}  // namespace aw
