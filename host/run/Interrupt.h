#pragma once
// The one signal path of every host. SIGINT, SIGTERM, SIGHUP and SIGQUIT end a run in an orderly way: the
// handler only records the signal and writes a byte to a self-pipe, which is all it may safely do.
// A host sees the signal at its next deadline, or wakes on the pipe while it waits (a terminal
// polls it; a window lets an InterruptWaker post an event from a thread of its own). The run then
// stops with 128 + the signal, its recording and trace finished, the terminal restored on the
// normal way out. A repeat (of the same or another of them) within 2 s of the first is taken as
// the same request and the orderly end goes on (GNU timeout signals the process and then its
// group); a third signal, or a second one after 2 s, ends the process at once, after the restore
// hook has run and every remembered temporary file has been removed.
//
// SIGPIPE is ignored from the start of every run: a write to a closed pipe fails with EPIPE and
// is reported where it happens, like any failed write. SIGTERM, SIGHUP and SIGQUIT ignored when
// the program started (nohup) stay ignored; SIGINT is always taken, since a shell starts its
// background jobs with SIGINT ignored and `kill -INT` must still stop them. A program installs
// the handlers as its first code (from .preinit_array, before any library's initializer), since a
// signal inherited as ignored is lost until then; the command's static first stage
// (host/program/Launcher.c) gives SIGINT its default action even before that.
#include <functional>
#include <memory>
#include <thread>

namespace aw {

// Installs the handlers (again is harmless).
void installInterruptHandlers();
// The signal received, or 0.
int pendingInterrupt();
// Readable from the first signal on (never drained), for a host's poll.
int interruptWakeFd();
// An async-signal-safe function that puts back what a host took over (the terminal's mode), run
// by a second signal before the process ends; nullptr for none.
void setInterruptRestoreHook(void (*hook)());

// Job control, for a host that takes over the terminal: on SIGTSTP, `suspend` puts the terminal
// back and the process stops; on SIGCONT, `resume` takes the terminal over again. Both run in the
// signal handler, so both must be async-signal-safe. After a continue, continueWakeFd() is
// readable until takeContinued() is called, so the host wakes and draws its picture again.
// nullptr for both gives the signals back their usual meaning (a SIGTSTP ignored at start stays
// ignored).
void setJobControlHooks(void (*suspend)(), void (*resume)());
int continueWakeFd();
// Whether the process was continued since the last call; drains continueWakeFd().
bool takeContinued();

// Calls wake() on a thread of its own once a signal has come, outside any signal handler, so
// it may use what a handler may not (SDL_PushEvent, say). Stops with the object.
class InterruptWaker {
public:
    explicit InterruptWaker(std::function<void()> wake);
    ~InterruptWaker();
    InterruptWaker(const InterruptWaker&) = delete;
    InterruptWaker& operator=(const InterruptWaker&) = delete;

private:
    int stopPipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace aw
