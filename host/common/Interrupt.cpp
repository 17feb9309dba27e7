#include "host/common/Interrupt.h"

#include <csignal>
#include <initializer_list>

namespace aw {

namespace {
volatile std::sig_atomic_t received = 0;
extern "C" void onSignal(int signal) { received = signal; }
}  // namespace

void installInterruptHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int pendingInterrupt() { return received; }

}  // namespace aw
