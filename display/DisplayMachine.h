#pragma once
// The emulated machine: the raster screen, text console, keyboard, clock and random numbers,
// sharing one emulated time. A host drives it through a narrow port: it is called back when
// emulated time reaches the deadline it set, when the show waits for a key with none queued, and
// at the points where the show shows a finished picture.
#include <cstdint>
#include <string>

#include "display/CallMeter.h"
#include "display/FrameView.h"
#include "display/KeyboardInput.h"
#include "display/RasterSurface.h"
#include "display/ShowClock.h"
#include "display/ShowRandom.h"
#include "display/TextConsole.h"

namespace aw {

// Where the show is: a row of the pattern table (0 before the first pattern) and a name.
struct Scene {
    int row = 0;
    std::string name = "start";
};

enum class ShowMoment {
    waitingForKey,  // a wait gate, or a page waiting for the space bar: the picture is finished
    pictureFinished,  // a picture is complete and stays for a timed pause, not a key (the title)
    showEnding,     // the show ends; the picture is the last one before the start-up mode returns
};

class DisplayMachine;

class HostPort {
public:
    virtual ~HostPort() = default;
    // Emulated time reached the deadline set on machine.time().
    virtual void onDeadline(DisplayMachine& machine) = 0;
    // The show waits for a keystroke and none is queued: queue one (letting emulated time run
    // as it waits) or stop the run by throwing RunStopped.
    virtual void waitForKeystroke(DisplayMachine& machine) = 0;
    virtual void onSceneChange(DisplayMachine&) {}
    virtual void onShowMoment(DisplayMachine&, ShowMoment) {}
};

// Thrown by a host that ends the run from outside the show (script used up, time limit, window
// closed). The process then exits with the given status.
struct RunStopped {
    std::string reason;
    int status = 0;
};

class DisplayMachine {
public:
    DisplayMachine();
    DisplayMachine(const DisplayMachine&) = delete;
    DisplayMachine& operator=(const DisplayMachine&) = delete;

    void attachHost(HostPort* host);

    CallMeter& meter() { return meter_; }
    EmulatedTime& time() { return meter_.time(); }
    RasterSurface& screen() { return screen_; }
    TextConsole& text() { return text_; }
    KeyboardInput& keyboard() { return keyboard_; }
    ShowClock& clock() { return clock_; }
    ShowRandom& rng() { return random_; }
    const RasterSurface& screen() const { return screen_; }
    const TextConsole& text() const { return text_; }
    const EmulatedTime& time() const { return meter_.time(); }
    // The picture as viewers read it.
    FrameView frame() const { return frameOf(screen_); }

    ScreenMode startupMode() const { return startupMode_; }
    void setStartupMode(ScreenMode m) {
        startupMode_ = m;
        screen_.powerOn(m);
    }

    const Scene& scene() const { return scene_; }
    void setScene(int row, std::string name);
    void announce(ShowMoment moment);

private:
    CallMeter meter_;
    RasterSurface screen_;
    TextConsole text_;
    KeyboardInput keyboard_;
    ShowClock clock_;
    ShowRandom random_;
    HostPort* host_ = nullptr;
    ScreenMode startupMode_ = ScreenMode::text80x25;
    Scene scene_;
};

}  // namespace aw
