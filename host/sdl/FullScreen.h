#pragma once
// Full screen that fills the screen, with or without a window manager. Under a window manager SDL's
// desktop full screen asks it to; on a bare X server (a kiosk) nothing answers, so the window is
// made borderless at the display's bounds here instead. Either way the window's earlier place and
// size come back when it leaves, also when the window was opened anew meanwhile (Alt+C).
#include <SDL.h>

namespace aw {

class FullScreen {
public:
    bool on() const { return on_; }
    // Whether the window was sized and placed here rather than by SDL and a window manager.
    bool byHand() const { return byHand_; }

    void enter(SDL_Window* window);
    void leave(SDL_Window* window);
    void toggle(SDL_Window* window) { on_ ? leave(window) : enter(window); }

    // The place and size for a window opened in place of this one: its windowed ones.
    SDL_Rect windowedRect(SDL_Window* window) const;
    // A window opened anew (at windowedRect) in place of one in full screen goes full screen too.
    void carryTo(SDL_Window* replacement);

private:
    void fill(SDL_Window* window);

    bool on_ = false;
    bool byHand_ = false;
    SDL_Rect windowed_{};  // the window's place and size before full screen
};

}  // namespace aw
