#include "host/common/Interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace aw {

namespace {

volatile std::sig_atomic_t received = 0;
void (*volatile restoreHook)() = nullptr;
int wakePipe[2] = {-1, -1};

extern "C" void onSignal(int signal) {
    // The handler can cut in between a failed call and the code that reads its errno, so errno is
    // put back.
    const int savedErrno = errno;
    // _exit skips destructors and atexit handlers, which could block on a lock the interrupted
    // code holds. A second SIGINT (2) gives status 130.
    if (received) {
        if (restoreHook) restoreHook();
        _exit(128 + signal);
    }
    // Stored before the byte is written, so whoever wakes on the pipe finds pendingInterrupt()
    // already set.
    received = signal;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

void makePipe(int fds[2]) {
    if (pipe(fds) != 0) return;
    for (int i = 0; i < 2; ++i) {
        fcntl(fds[i], F_SETFD, FD_CLOEXEC);
        // Non-blocking, so a handler never hangs on a full pipe and takeContinued() gets an error,
        // not a wait, from an empty one.
        fcntl(fds[i], F_SETFL, fcntl(fds[i], F_GETFL) | O_NONBLOCK);
    }
}

}  // namespace

void installInterruptHandlers() {
    if (wakePipe[0] < 0) makePipe(wakePipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns, and the host looks at the signal
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // Under nohup SIGHUP arrives ignored, and stays so. (A shell starts background jobs with
        // SIGINT ignored too, yet `kill -INT` must still stop them, so only SIGHUP is kept.)
        struct sigaction old {};
        if (signal == SIGHUP && sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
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
                // The signal's byte stays in the pipe and would end every further poll at once, so
                // the thread returns after one call.
                wake();
                return;
            }
        }
    });
}

InterruptWaker::~InterruptWaker() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(stopPipe_[1], &byte, 1);
    // Joined before the pipe is closed, so the thread never polls a closed or reused descriptor.
    if (thread_.joinable()) thread_.join();
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

}  // namespace aw
