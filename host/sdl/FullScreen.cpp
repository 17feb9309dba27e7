#include "host/sdl/FullScreen.h"

#include "host/sdl/X11Quirks.h"

namespace aw {

namespace {

// How long a window manager may take to make the window fill the display.
constexpr Uint32 kManagerAnswerMs = 1000;

SDL_Rect displayBounds(SDL_Window* window) {
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) bounds = {};
    return bounds;
}

// Whether the window comes to fill `bounds` within the manager's time, as the server sees it.
// Where the server cannot be asked (another video driver), SDL's full screen is taken as done.
bool comesToFill(SDL_Window* window, const SDL_Rect& bounds) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        SDL_Rect seen{};
        if (!serverGeometry(window, seen)) return true;
        if (seen.w == bounds.w && seen.h == bounds.h) return true;
        if (SDL_GetTicks() - start >= kManagerAnswerMs) return false;
        SDL_Delay(10);
        SDL_PumpEvents();
    }
}

SDL_Rect windowRect(SDL_Window* window) {
    SDL_Rect r{};
    SDL_GetWindowPosition(window, &r.x, &r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
    return r;
}

}  // namespace

void FullScreen::enter(SDL_Window* window) {
    if (on_) return;
    windowed_ = windowRect(window);
    fill(window);
}

void FullScreen::fill(SDL_Window* window) {
    const SDL_Rect bounds = displayBounds(window);
    on_ = true;
    byHand_ = false;
    if (windowManagerRuns(window)) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && comesToFill(window, bounds)) return;
        // The manager did not make it fill the display: the window is sized here after all.
        SDL_SetWindowFullscreen(window, 0);
    }
    byHand_ = true;
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
}

void FullScreen::leave(SDL_Window* window) {
    if (!on_) return;
    if (byHand_) SDL_SetWindowBordered(window, SDL_TRUE);
    else SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    on_ = false;
    byHand_ = false;
}

SDL_Rect FullScreen::windowedRect(SDL_Window* window) const { return on_ ? windowed_ : windowRect(window); }

void FullScreen::carryTo(SDL_Window* replacement) {
    if (on_) fill(replacement);
}

}  // namespace aw
