#include "show/ShowContext.h"

namespace aw {

ShowContext::ShowContext(DisplayMachine& m)
    : machine(m), screen(m.screen()), text(m.text()), keys(m.keyboard()), clock(m.clock()), rng(m.rng()),
      palette(m.meter(), m.screen()) {}

void ShowContext::escGate() {
    if (rememberedKey == kEsc) endShow();
}

void ShowContext::waitGate() {
    machine.announce(ShowMoment::waitingForKey);
    if (keys.waitKey() == kEsc) endShow();
}

void ShowContext::endShow() { throw ShowEnded{}; }

// Waits until the clock reading has moved on by at least t seconds. The clock is read at the
// start and once more at the end; the time between passes as emulated time, not as polling.
void ShowContext::pauseSeconds(Real t) {
    CallScope call(machine.meter(), Op::pauseSeconds);
    call.args(t);
    const Real start = clock.clockSeconds();
    machine.time().advanceTo(clock.whenElapsed(start, t, machine.time().now()));
    clock.clockSeconds();
}

}  // namespace aw
