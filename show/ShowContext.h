#pragma once
// What a pattern sees of the show: the display services, the palette bank, the remembered key
// and the gates. Patterns are procedures taking this context; nothing calls back into the show.
#include <string>

#include "display/DisplayMachine.h"
#include "show/PaletteBank.h"

namespace aw {

inline const std::string kEsc(1, '\x1b');

// Thrown by end the show; the driver catches it, restores the start-up mode and exits 0.
struct ShowEnded {};

class ShowContext {
public:
    explicit ShowContext(DisplayMachine& machine);

    DisplayMachine& machine;
    RasterSurface& screen;
    TextConsole& text;
    KeyboardInput& keys;
    ShowClock& clock;
    ShowRandom& rng;
    PaletteBank palette;

    // The result of the last poll a pattern kept; empty when no key was waiting.
    std::string rememberedKey;
    // The block Aspect Sweep allocates and Bouncing Tile fills and pastes.
    PixelBlock tileBlock;

    // remembered key = pollKey(); true when a key was waiting.
    bool pollRemembered() {
        rememberedKey = keys.pollKey();
        return !rememberedKey.empty();
    }
    // A poll whose keystroke is thrown away; true when a key was waiting.
    bool pollDiscarded() { return !keys.pollKey().empty(); }

    // End the show if the remembered key is ESC.
    void escGate();
    // Read one keystroke; ESC ends the show. The keystroke is not remembered.
    void waitGate();
    [[noreturn]] void endShow();

    void pauseSeconds(Real t);

    int failureLabel() const { return failureLabel_; }
    void setFailureLabel(int label) { failureLabel_ = label; }

private:
    int failureLabel_ = 0;
};

}  // namespace aw
