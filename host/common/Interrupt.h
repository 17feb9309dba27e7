#pragma once
// SIGINT, SIGTERM and SIGHUP end a run in an orderly way: the handler only records the signal;
// the host sees it at its next deadline and stops the run, so recordings and traces are closed
// (or removed) and the terminal restored on the normal way out.
namespace aw {

void installInterruptHandlers();
// Also called from the handler, for a host that must be woken from a wait on its own events
// (it must be async-signal-safe in practice: posting one event).
void setInterruptNotifier(void (*notify)());
// The signal received, or 0.
int pendingInterrupt();
// The exit status for a run stopped by that signal (128 + its number).
inline int interruptStatus(int signal) { return 128 + signal; }

}  // namespace aw
