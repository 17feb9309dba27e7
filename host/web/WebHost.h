#pragma once
// Runs the show in a web page. The show keeps its straight-line form: at each presented frame and
// at every wait for a key the host yields to the browser, which later resumes the show where it
// stood, so the page stays live. Emulated time follows the page's clock, which stands still while
// the page holds the show (paused, or hidden); the picture goes to the page's canvas at the
// display's refresh; keys come from the page and from the address's key script. What the canvas
// shows passes the flash guard (switched by the page), on the page's clock.
#include <cstdint>
#include <vector>

#include "host/crt/CrtLook.h"
#include "host/flash/FlashGuard.h"
#include "host/options/Speed.h"
#include "host/run/PlannedKeys.h"
#include "host/run/ShowHost.h"
#include "host/web/WebPacer.h"

namespace aw {

class WebHost : public ShowHost {
public:
    // speed: emulated seconds per browser second, or unpaced; look: how
    // the page presents the picture (the page's canvas always holds the sharp picture). script:
    // played from the moment the host takes the show.
    WebHost(Speed speed, const LookChoice& look = {}, PlannedKeys keys = {});

    // Attaches to the machine, shows its picture and sets the first deadline.
    void start(DisplayMachine& machine) override;
    // The canvas keeps the picture the show ended on (the mode it restored).
    void runEnded(DisplayMachine& machine) override { present(machine, true); }

    void onDeadline(DisplayMachine& machine) override;
    void waitForKeystroke(DisplayMachine& machine) override;
    void onSceneChange(DisplayMachine& machine) override;
    void onShowMoment(DisplayMachine& machine, ShowMoment moment) override;

    // Puts the current picture, as the flash guard shows it now, on the canvas, unless the canvas
    // shows it already (force: always).
    void present(const DisplayMachine& machine, bool force = false);
    // How long a wait may last before the guard's picture changes by itself, in milliseconds
    // (at most `longest`).
    int untilGuardChanges(int longest) const;

private:
    // Moves the keystrokes typed since the last look to the machine's keyboard; true if any.
    bool takeKeys(DisplayMachine& machine);
    // While the page holds the show, the picture stays and nothing runs.
    void waitWhileHeld(DisplayMachine& machine);

    WebPacer pacer_;
    LookChoice look_;
    PlannedKeys keys_;
    std::vector<std::uint8_t> rgba_;
    FrameWatch watch_;
    FlashGuard guard_;
};

}  // namespace aw
