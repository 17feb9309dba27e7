#include "show/ShowDriver.h"

namespace aw {

void runTitleAndIntroduction(ShowContext& show) {
    show.setFailureLabel(kLabelStartupMode);
    show.screen.clearScreen();
    show.screen.setScreenMode(ScreenMode::cga320x200x4);
    show.setFailureLabel(kLabelTitle);
    show.screen.setScreenMode(ScreenMode::text80x25);
    show.machine.setScene(0, "introduction");
    show.waitGate();
}

}  // namespace aw
