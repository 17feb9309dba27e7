#include "host/terminal/TerminalHost.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/run/Interrupt.h"
#include "host/outputs/Screenshot.h"

extern char** environ;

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

void writeAll(int fd, std::string_view s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::vector<std::string> environment() {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    return out;
}

int msUntil(std::int64_t at, std::int64_t now) { return static_cast<int>(std::max<std::int64_t>(0, (at - now + 999'999) / 1'000'000)); }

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

std::unique_ptr<TerminalHost> TerminalHost::open(const TerminalSettings& settings, std::string& whyNot) {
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
        gSaved.hosted = false;
        restoreTerminal();
        setInterruptRestoreHook(nullptr);
        setJobControlHooks(nullptr, nullptr);
        watchResizes(false);
        whyNot = std::string("cannot set the terminal's mode: ") + std::strerror(errno);
        return nullptr;
    }
    writeAll(out, kEnterScreen);

    Found found{settings.graphics, {}, {}, {}};
    if (settings.graphics != TerminalGraphics::none) {
        found.guess = guessFromEnvironment(environment());
        found.answers = queryTerminal(in, out, kTerminalQueryWaitMs, found.typed);
        found.graphics = chooseGraphics(settings.graphics, found.guess, found.answers);
        gSaved.pictures = 1;
        gSaved.kitty = found.graphics == TerminalGraphics::kitty;
    }
    return std::unique_ptr<TerminalHost>(new TerminalHost(settings, in, out, std::move(found)));
}

TerminalHost::TerminalHost(const TerminalSettings& settings, int in, int out, Found found)
    : PacedHost(settings.speed, kNsPerSecond / 60),
      in_(in),
      out_(out),
      graphics_(found.graphics),
      colours_(found.guess.colours),
      answers_(found.answers),
      typed_(std::move(found.typed)),
      screenshotDir_(settings.screenshotDir),
      writer_(out),
      budget_(settings.bytesPerSecond),
      symbols_(found.guess.colours, found.guess.split) {
    readSize();
}

TerminalHost::~TerminalHost() {
    writer_.drain(1000);
    gSaved.hosted = false;
    restoreTerminal();
    setInterruptRestoreHook(nullptr);
    setJobControlHooks(nullptr, nullptr);
    watchResizes(false);
    for (const std::string& message : laterMessages_) std::fprintf(stderr, "arcweavers: %s\n", message.c_str());
    stats().terminalShows(description());
}

void TerminalHost::readSize() {
    winsize size{};
    if (ioctl(out_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        size_.rows = size.ws_row;
        size_.columns = size.ws_col;
        // The pixel size, where the terminal tells it, includes no more than a border of a few
        // pixels, which the division by the cell count drops.
        if (size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
            size_.cellWidth = size.ws_xpixel / size.ws_col;
            size_.cellHeight = size.ws_ypixel / size.ws_row;
            return;
        }
    }
    size_.cellWidth = answers_.cellWidth;
    size_.cellHeight = answers_.cellHeight;
}

void TerminalHost::checkResize() {
    // A continue after a stop (the terminal was the shell's meanwhile) counts as a new size too.
    if (takeContinued()) gResized = 1;
    if (gResized) {
        gResized = 0;
        readSize();
        shownValid_ = false;  // a resized terminal may have moved or dropped what it showed
    }
}

TerminalLayout TerminalHost::layoutFor(ScreenMode mode) const {
    const TerminalCanvas canvas = graphics_ == TerminalGraphics::none      ? TerminalCanvas::textOnly
                                  : graphics_ == TerminalGraphics::symbols ? TerminalCanvas::symbols
                                                                           : TerminalCanvas::pixels;
    const bool sixel = graphics_ == TerminalGraphics::sixel;
    return fitTerminal(size_, mode, canvas, sixel ? answers_.sixelMaxWidth : 0, sixel ? answers_.sixelMaxHeight : 0);
}

void TerminalHost::clearScreen(std::string& out) const {
    if (graphics_ == TerminalGraphics::none) {
        out += "\x1b[0m\x1b[2J";
        return;
    }
    // Around the picture the screen is black, as the old display's border was.
    if (graphics_ == TerminalGraphics::kitty) out += kKittyDeleteImage;
    out += "\x1b[0m";
    SymbolPicture::appendColours(out, colours_, 0, SymbolPicture::colourCode(0, colours_), false);
    out += "\x1b[2J";
}

void TerminalHost::writeTextCells(const TextConsole& text, const TerminalLayout& layout, bool full, std::string& out) {
    int lastFg = -1, lastBg = -1, cursorRow = -1, cursorColumn = -1;
    for (int r = 1; r <= layout.rows; ++r) {
        for (int c = 1; c <= layout.columns; ++c) {
            const TextCell& cell = text.cell(r, c);
            TextCell& was = shown_[(r - 1) * TextConsole::kMaxColumns + (c - 1)];
            if (!full && cell.ch == was.ch && cell.fg == was.fg && cell.bg == was.bg) continue;
            was = cell;
            const int row = layout.row + r - 1, column = layout.column + c - 1;
            if (row != cursorRow || column != cursorColumn) {
                out += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
            }
            if (cell.fg != lastFg || cell.bg != lastBg) {
                out += cellColours(cell.fg, cell.bg);
                lastFg = cell.fg;
                lastBg = cell.bg;
            }
            out += cellCharacter(cell.ch);
            cursorRow = row;
            cursorColumn = column + 1;
        }
    }
}

void TerminalHost::writeNotice(std::string& out) const {
    std::string notice = "Arc Weavers needs a terminal of " + std::to_string(kMinColumns) + " x " +
                         std::to_string(kMinRows) + " or more (this one is " + std::to_string(size_.columns) + " x " +
                         std::to_string(size_.rows) + ")";
    notice.resize(std::min<std::size_t>(notice.size(), static_cast<std::size_t>(size_.columns)));
    out += "\x1b[1;1H\x1b[0m" + notice;
}

void TerminalHost::writePicture(const FrameView& frame, const TerminalLayout& layout, std::string& out) {
    if (graphics_ == TerminalGraphics::symbols) {
        symbols_.draw(frame, layout.column, layout.row, layout.columns, layout.rows, out);
        return;
    }
    out += "\x1b[" + std::to_string(layout.row) + ";" + std::to_string(layout.column) + "H";
    if (graphics_ == TerminalGraphics::sixel) {
        sixel_.encode(frame, layout.width, layout.height, out);
        return;
    }
    const std::string& png = png_.encode(frame, layout.width, layout.height);
    if (png.empty()) return;
    if (graphics_ == TerminalGraphics::kitty) appendKittyImage(png, out);
    else appendItermImage(png, layout.width, layout.height, out);
}

bool TerminalHost::present(const DisplayMachine& machine, bool force) {
    checkResize();
    const FrameView frame = machine.frame();
    const TerminalLayout layout = layoutFor(frame.mode);
    const bool full = !shownValid_ || force || layout != shownLayout_;
    if (!full && !watch_.isNew(frame)) return false;
    if (!full && layout.kind == TerminalLayout::notice) {
        watch_.saw(frame);
        return false;
    }
    const std::int64_t now = wallNow();
    if (writer_.busy() || !budget_.allows(now)) {
        if (frame.generation != heldGeneration_) stats().terminalFrameHeld();
        heldGeneration_ = frame.generation;
        return false;
    }
    std::string out;
    if (full) {
        clearScreen(out);
        symbols_.forget();
    }
    switch (layout.kind) {
        case TerminalLayout::textCells: writeTextCells(machine.text(), layout, full, out); break;
        case TerminalLayout::notice: writeNotice(out); break;
        case TerminalLayout::picture: writePicture(frame, layout, out); break;
    }
    shownValid_ = true;
    shownLayout_ = layout;
    watch_.saw(frame);
    if (out.empty()) return false;
    budget_.spent(now, out.size());
    stats().terminalFrameSent(out.size());
    writer_.send(std::move(out));
    return true;
}

// The title goes through the writer, in order with the pictures, never inside one.
void TerminalHost::showStatus(const std::string& line) { writer_.send("\x1b]0;" + line + "\x07"); }

bool TerminalHost::frameWaiting(const DisplayMachine& machine) const {
    const FrameView frame = machine.frame();
    return !shownValid_ || watch_.isNew(frame) || layoutFor(frame.mode) != shownLayout_;
}

void TerminalHost::sendWaitingFrame(const DisplayMachine& machine) {
    if (frameWaiting(machine) && !writer_.busy() && budget_.allows(wallNow())) presentFrame(machine, false);
}

void TerminalHost::readKeys(DisplayMachine& machine) {
    auto take = [&](std::string_view bytes) {
        for (std::string& key : decoder_.feed(bytes)) machine.keyboard().press(std::move(key));
        for (HostControl c : decoder_.takeControls()) control(c, machine);
        if (decoder_.holding()) escapeDeadline_ = wallNow() + TerminalKeyDecoder::kEscapeWaitMs * 1'000'000LL;
    };
    if (!typed_.empty()) {
        take(typed_);
        typed_.clear();
    }
    char buf[256];
    for (;;) {
        const ssize_t n = read(in_, buf, sizeof buf);
        if (n <= 0) break;
        take(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    if (decoder_.holding() && wallNow() >= escapeDeadline_) {
        for (std::string& key : decoder_.flush()) machine.keyboard().press(std::move(key));
    }
}

void TerminalHost::control(HostControl control, DisplayMachine& machine) {
    switch (control) {
        case HostControl::pause: togglePause(machine); break;
        case HostControl::fastForward: toggleFastForward(machine); break;
        case HostControl::screenshot: {
            const ScreenshotResult shot = saveScreenshot(machine, screenshotDir_);
            laterMessages_.push_back(shot.error.empty() ? "screenshot saved to " + shot.path : "no screenshot: " + shot.error);
            break;
        }
        case HostControl::fullscreen:
        case HostControl::none: break;
    }
}

void TerminalHost::pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) {
    checkResize();
    readKeys(machine);
    sendWaitingFrame(machine);
    std::int64_t limit = -1;  // milliseconds for poll; -1 waits for input with no limit
    const std::int64_t now = wallNow();
    auto atMost = [&limit](std::int64_t ms) { limit = limit < 0 ? ms : std::min(limit, ms); };
    if (until) {
        if (*until <= now) return;
        atMost(msUntil(*until, now));
    } else if (machine.keyboard().pending() > 0) {
        return;
    }
    if (decoder_.holding()) atMost(msUntil(escapeDeadline_, now));
    // A frame held back goes when the cap allows, or when the writer has finished the last one.
    if (frameWaiting(machine) && !writer_.busy()) atMost(msUntil(budget_.nextAllowedNs(), now));
    pollfd fds[4] = {{in_, POLLIN, 0}, {interruptWakeFd(), POLLIN, 0}, {writer_.idleFd(), POLLIN, 0},
                     {continueWakeFd(), POLLIN, 0}};
    poll(fds, 4, static_cast<int>(std::min<std::int64_t>(limit, 1'000'000'000)));
    if (fds[2].revents & POLLIN) writer_.idleSeen();
    checkResize();
    readKeys(machine);
    sendWaitingFrame(machine);
}

std::string TerminalHost::description() const {
    std::string where;
    if (shownLayout_.kind == TerminalLayout::picture) {
        where = "; picture " + std::to_string(shownLayout_.columns) + " x " + std::to_string(shownLayout_.rows) +
                " cells at column " + std::to_string(shownLayout_.column) + " row " + std::to_string(shownLayout_.row);
        if (shownLayout_.width) {
            where += ", " + std::to_string(shownLayout_.width) + " x " + std::to_string(shownLayout_.height) + " px";
        }
    }
    return std::string(terminalGraphicsName(graphics_)) + ", " + std::to_string(size_.columns) + " x " +
           std::to_string(size_.rows) + " cells of " + std::to_string(size_.cellWidth) + " x " +
           std::to_string(size_.cellHeight) + " px" + where;
}

}  // namespace aw
