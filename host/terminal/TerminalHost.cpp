#include "host/terminal/TerminalHost.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/outputs/Screenshot.h"
#include "host/outputs/TerminalText.h"
#include "host/run/Interrupt.h"
#include "host/run/PatternStep.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace aw {

namespace {

std::vector<std::string> environment() {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
    return out;
}

// "" when the terminal can show the show, or why not: TERM=dumb, decided before anything is
// written; a terminal whose environment names no kind, asked before it is taken over (its answers
// kept in `answers`, the keys typed meanwhile in `typed`), when it does not answer.
std::string whyCannotShow(int in, int out, const std::vector<std::string>& env, std::optional<TerminalAnswers>& answers,
                          std::string& typed) {
    switch (terminalName(env)) {
        case TerminalName::dumb: return "this terminal (TERM=dumb) cannot show pictures";
        case TerminalName::named: return {};
        case TerminalName::unnamed: break;
    }
    if (!isatty(in) || !isatty(out)) return {};  // the takeover says why not
    answers = queryBeforeTakeover(in, out, kTerminalQueryWaitMs, typed);
    return answers->complete ? "" : "this terminal (no TERM, no answer to a query) cannot show pictures";
}

// Rounds up to whole milliseconds, so that a wait does not end just short of its time and start
// again: 1.5 ms gives 2. A time already past gives 0.
int msUntil(std::int64_t at, std::int64_t now) { return static_cast<int>(std::max<std::int64_t>(0, (at - now + 999'999) / 1'000'000)); }

}  // namespace

void TerminalHost::removeGraphicsModes(DisplayMachine& machine) {
    for (ScreenMode m : {ScreenMode::cga320x200x4, ScreenMode::ega320x200x16, ScreenMode::ega640x350x16}) {
        machine.screen().setModeAvailable(m, false);
    }
}

std::unique_ptr<TerminalHost> TerminalHost::open(const TerminalSettings& settings, NoTerminal& whyNot) {
    const int in = STDIN_FILENO, out = STDOUT_FILENO;
    const std::vector<std::string> env = environment();
    Found found{settings.graphics, {}, {}, {}};
    std::optional<TerminalAnswers> answered;
    whyNot.why = whyCannotShow(in, out, env, answered, found.typed);
    if (!whyNot.why.empty()) {
        whyNot.cannotShow = true;
        return nullptr;
    }
    std::unique_ptr<TerminalTakeover> terminal = TerminalTakeover::take(in, out, whyNot.why);
    if (!terminal) return nullptr;
    if (settings.graphics != TerminalGraphics::none) {
        found.guess = guessFromEnvironment(env);
        found.answers = answered ? *answered : queryTerminal(in, out, kTerminalQueryWaitMs, found.typed);
        found.graphics = chooseGraphics(settings.graphics, found.guess, found.answers);
        terminal->drawsPictures(found.graphics == TerminalGraphics::kitty);
    }
    return std::unique_ptr<TerminalHost>(new TerminalHost(settings, in, out, std::move(terminal), std::move(found)));
}

TerminalHost::TerminalHost(const TerminalSettings& settings, int in, int out,
                           std::unique_ptr<TerminalTakeover> terminal, Found found)
    : PacedHost(settings.speed, kNsPerSecond / 60),
      in_(in),
      terminal_(std::move(terminal)),
      graphics_(found.graphics),
      typed_(std::move(found.typed)),
      screenshotDir_(settings.screenshotDir),
      writer_(out),
      presenter_(out, writer_, found.graphics, found.guess, found.answers, settings.bytesPerSecond),
      guard_(settings.flashGuard) {}

TerminalHost::~TerminalHost() {
    writer_.drain(1000);
    terminal_.reset();
    sayLater();
    stats().terminalShows(presenter_.description());
}

void TerminalHost::sayLater() const {
    for (const auto* messages : {&laterMessages_, &endMessages_}) {
        for (const std::string& message : *messages) {
            std::fprintf(stderr, "arcweavers: %s\n", terminalText(message).c_str());
        }
    }
}

void TerminalHost::checkResize() {
    const TerminalTakeover::Changes changes = terminal_->takeChanges();
    if (changes.continued) {
        // Back from a stop: the time stopped never happened for the show, and the title, which
        // the shell had meanwhile, is the show's again.
        stoodStill(changes.stoppedNs);
        if (!title_.empty()) showStatus(title_);
    }
    if (changes.resized) presenter_.resized();
}

FrameView TerminalHost::viewerFrame(const DisplayMachine& machine) { return guard_.show(machine.frame(), wallNow()); }

bool TerminalHost::present(const DisplayMachine& machine, bool force) {
    checkResize();
    if (overlay_.shown()) {
        presenter_.setOverlay(hostOverlayLines({machine.scene(), paused(), fastForward(), guard_.on(), ""}, keyhosts::terminal));
    } else {
        presenter_.setOverlay({});
    }
    return presenter_.present(viewerFrame(machine), machine.text(), force, stats());
}

// The title goes through the writer, in order with the pictures, never inside one; in the
// terminal's encoding, since a C1 byte of a UTF-8 dash would end it early in any other.
// It says when the flash guard is on, as it does when the show is paused.
void TerminalHost::showStatus(const std::string& line) {
    status_ = line;
    title_ = guard_.on() ? line + " — flash guard" : line;
    writer_.send("\x1b]0;" + terminalText(title_) + "\x07");
}

void TerminalHost::sendWaitingFrame(const DisplayMachine& machine) {
    if (presenter_.frameWaiting(viewerFrame(machine), machine.text()) && presenter_.maySend(wallNow())) presentFrame(machine, false);
}

void TerminalHost::readKeys(DisplayMachine& machine) {
    auto take = [&](std::string_view bytes) {
        for (std::string& key : decoder_.feed(bytes)) press(machine, std::move(key));
        takeControls(machine);
        if (decoder_.holding()) escapeDeadline_ = wallNow() + TerminalKeyDecoder::kEscapeWaitMs * 1'000'000LL;
    };
    takeControls(machine);  // those left when a pattern key started the show again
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
        for (std::string& key : decoder_.flush()) press(machine, std::move(key));
        takeControls(machine);
    }
}

// One at a time, so that those after a pattern key (which leaves the show) wait for the show
// started again.
void TerminalHost::takeControls(DisplayMachine& machine) {
    for (HostControl c : decoder_.takeControls()) controls_.push_back(c);
    while (!controls_.empty()) {
        const HostControl c = controls_.front();
        controls_.pop_front();
        control(c, machine);
    }
}

void TerminalHost::press(DisplayMachine& machine, std::string key) {
    if (overlay_.keyCloses()) {
        presentFrame(machine, false);
        return;
    }
    machine.keyboard().press(std::move(key));
}

void TerminalHost::control(HostControl control, DisplayMachine& machine) {
    requestPatternFor(control, machine.scene());
    switch (control) {
        case HostControl::pause: togglePause(machine); break;
        case HostControl::fastForward: toggleFastForward(machine); break;
        case HostControl::screenshot: {
            const ScreenshotResult shot = saveScreenshot(machine, screenshotDir_);
            laterMessages_.push_back(shot.error.empty() ? "screenshot saved to " + shot.path : "no screenshot: " + shot.error);
            break;
        }
        case HostControl::flashGuard:
            guard_.setOn(!guard_.on());
            showStatus(status_);
            break;
        case HostControl::hostKeys: overlay_.toggle(); break;
        default: break;
    }
    // The overlay shows the state just changed; a switched guard shows the picture anew.
    presentFrame(machine, control == HostControl::flashGuard);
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
    // The guard lets a held colour go by itself: the picture is sent again then.
    if (const auto change = guard_.nextChangeNs()) atMost(msUntil(*change, now));
    // A frame held back goes when the cap allows, or when the writer has finished the last one.
    if (presenter_.frameWaiting(viewerFrame(machine), machine.text()) && !writer_.busy()) atMost(msUntil(presenter_.nextAllowedNs(), now));
    pollfd fds[4] = {{in_, POLLIN, 0}, {interruptWakeFd(), POLLIN, 0}, {writer_.idleFd(), POLLIN, 0},
                     {continueWakeFd(), POLLIN, 0}};
    poll(fds, 4, static_cast<int>(std::min<std::int64_t>(limit, 1'000'000'000)));
    if (fds[2].revents & POLLIN) writer_.idleSeen();
    checkResize();
    readKeys(machine);
    sendWaitingFrame(machine);
}

}  // namespace aw
