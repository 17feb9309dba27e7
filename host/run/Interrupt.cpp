#include "host/run/Interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <initializer_list>

#include "host/outputs/TemporaryFiles.h"

namespace aw {

namespace {

// A repeat within this long of the first signal is taken as the same request (GNU timeout sends
// SIGTERM to the process and then to its group); a third signal, or one after it, is insistence.
constexpr long kHasteAfterNs = 2'000'000'000L;

volatile std::sig_atomic_t received = 0;
volatile std::sig_atomic_t repeats = 0;
timespec firstAt{};
void (*volatile restoreHook)() = nullptr;
void (*volatile suspendHook)() = nullptr;
void (*volatile resumeHook)() = nullptr;
int wakePipe[2] = {-1, -1};
int continuePipe[2] = {-1, -1};

// Whether a signal was ignored when the program started, read before any handler is installed.
bool ignoredAtStart(int signal) {
    struct sigaction old {};
    return sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

long nanosecondsSince(const timespec& then) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - then.tv_sec) * 1'000'000'000L + (now.tv_nsec - then.tv_nsec);
}

extern "C" void onSignal(int signal) {
    const int savedErrno = errno;
    if (received) {
        repeats = repeats + 1;
        if (repeats >= 2 || nanosecondsSince(firstAt) >= kHasteAfterNs) {
            if (restoreHook) restoreHook();
            removeRememberedTemporaries();
            _exit(128 + signal);
        }
        errno = savedErrno;
        return;
    }
    clock_gettime(CLOCK_MONOTONIC, &firstAt);
    received = signal;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

extern "C" void onStop(int) {
    const int savedErrno = errno;
    if (suspendHook) suspendHook();
    kill(getpid(), SIGSTOP);  // stops here; SIGCONT goes on from here (and runs onContinue)
    errno = savedErrno;
}

extern "C" void onContinue(int) {
    const int savedErrno = errno;
    if (resumeHook) resumeHook();
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(continuePipe[1], &byte, 1);
    errno = savedErrno;
}

void makePipe(int fds[2]) {
    if (pipe(fds) != 0) return;
    for (int i = 0; i < 2; ++i) {
        fcntl(fds[i], F_SETFD, FD_CLOEXEC);
        fcntl(fds[i], F_SETFL, fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    }
}

}  // namespace

void installInterruptHandlers() {
    // Plain flags rather than guarded statics: this may run before the C++ library's own start.
    static bool installed = false;
    static bool ignored[3] = {};
    static constexpr int kStops[3] = {SIGTERM, SIGHUP, SIGQUIT};
    if (!installed) {
        for (int i = 0; i < 3; ++i) ignored[i] = ignoredAtStart(kStops[i]);
        installed = true;
    }
    if (wakePipe[0] < 0) makePipe(wakePipe);
    if (continuePipe[0] < 0) makePipe(continuePipe);
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigfillset(&action.sa_mask);  // one handler at a time: a repeat waits for the first to record
    action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns, and the host looks at the signal
    sigaction(SIGINT, &action, nullptr);
    for (int i = 0; i < 3; ++i) {
        if (!ignored[i]) sigaction(kStops[i], &action, nullptr);
    }
}

void setJobControlHooks(void (*suspend)(), void (*resume)()) {
    static const bool stopIgnored = ignoredAtStart(SIGTSTP);
    installInterruptHandlers();
    suspendHook = suspend;
    resumeHook = resume;
    const bool on = suspend || resume;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    action.sa_handler = on ? onStop : SIG_DFL;
    if (!stopIgnored) sigaction(SIGTSTP, &action, nullptr);
    action.sa_handler = on ? onContinue : SIG_DFL;
    sigaction(SIGCONT, &action, nullptr);
}

int continueWakeFd() { return continuePipe[0]; }

bool takeContinued() {
    char buf[64];
    bool continued = false;
    while (continuePipe[0] >= 0 && read(continuePipe[0], buf, sizeof buf) > 0) continued = true;
    return continued;
}

int pendingInterrupt() { return received; }

int interruptWakeFd() { return wakePipe[0]; }

void setInterruptRestoreHook(void (*hook)()) { restoreHook = hook; }

InterruptWaker::InterruptWaker(std::function<void()> wake) {
    makePipe(stopPipe_);
    thread_ = std::thread([this, wake = std::move(wake)] {
        pollfd fds[2] = {{interruptWakeFd(), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        for (;;) {
            const int n = poll(fds, 2, -1);  // a negative descriptor is left out
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || (fds[1].revents & POLLIN)) return;
            if (fds[0].revents & POLLIN) {
                wake();
                return;
            }
        }
    });
}

InterruptWaker::~InterruptWaker() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(stopPipe_[1], &byte, 1);
    if (thread_.joinable()) thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

}  // namespace aw
