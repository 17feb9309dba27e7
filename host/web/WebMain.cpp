// arcweavers in a web page: the show on the emulated machine, drawn on the page's canvas.
#include <cmath>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "display/DisplayMachine.h"
#include "display/ServiceFailure.h"
#include "host/web/PageBridge.h"
#include "host/web/PageQuery.h"
#include "host/web/WebHost.h"
#include "show/ShowDriver.h"

namespace {

int ended(int status, const std::string& message) {
    if (!message.empty()) std::cerr << "arcweavers: " << message << "\n";
    aw::page::showEnded(status, message);
    return status;
}

}  // namespace

int main() {
    aw::Options options;
    try {
        options = aw::optionsFromQuery(aw::page::query());
    } catch (const std::exception& e) {
        return ended(2, e.what());
    }

    aw::DisplayMachine machine;
    for (aw::ScreenMode m : options.withoutModes) machine.screen().setModeAvailable(m, false);
    machine.setStartupMode(aw::ScreenMode::text80x25);
    const double start = options.startTime ? *options.startTime : aw::page::startTimeOfDay();
    machine.clock().setStartTimeOfDay(static_cast<std::int64_t>(std::llround(start * 1e9)));

    aw::WebHost host(options.speed, options.speedMax);
    host.start(machine);

    int status = 0;
    std::string message;
    try {
        aw::ShowDriver driver(machine);
        status = driver.runShow();
    } catch (const aw::ServiceFailure& f) {
        status = 1;
        message = std::string("failure: ") + f.what();
    } catch (const std::exception& e) {
        status = 1;
        message = e.what();
    }
    // The canvas keeps the mode the show restored at its end.
    host.present(machine, true);
    machine.attachHost(nullptr);
    return ended(status, message);
}
