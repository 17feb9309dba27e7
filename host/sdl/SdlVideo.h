#pragma once
// SDL's video for the window host: started with the hints the show wants, and windows made with
// the show's title, icon and smallest size.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "host/sdl/CrtPresenter.h"

namespace aw {

// Starts SDL's video and returns its driver's name; nullptr, with the reason in whyNot and SDL
// shut down again, when there is no graphical display (SDL has no video device, or only its
// offscreen or dummy driver).
const char* startVideo(std::string& whyNot);

// A window of w x h at x, y (SDL_WINDOWPOS_CENTERED for the middle), with `flags`; nullptr and
// SDL's reason when there is none.
SDL_Window* openWindow(int x, int y, int w, int h, Uint32 flags, std::string& whyNot);
// The same made for OpenGL, with the CRT presenter in `crt`; nullptr and the reason when either
// cannot be had.
SDL_Window* openGlWindow(int x, int y, int w, int h, Uint32 flags, bool vsync, std::unique_ptr<CrtPresenter>& crt,
                         std::string& whyNot);

// The wall time of one frame of the window's display (60 Hz where it tells no likely rate).
std::int64_t frameNsForDisplay(SDL_Window* window);

}  // namespace aw
