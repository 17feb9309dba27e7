#include "host/common/Interrupt.h"

#include <csignal>
#include <initializer_list>

namespace aw {

namespace {
volatile std::sig_atomic_t received = 0;
void (*volatile notifier)() = nullptr;
extern "C" void onSignal(int signal) {
    received = signal;
    if (notifier) notifier();
}
}  // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void setInterruptNotifier(void (*notify)()) { notifier = notify; }

int pendingInterrupt() { return received; }

}  // namespace aw
