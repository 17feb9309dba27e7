#pragma once
// The window under a Wayland compositor: SDL's Wayland driver, where it can start, and the same
// choice of renderer as under X11.
#include <SDL.h>

#include <string>

namespace aw {

// Points SDL at its Wayland driver (X11 next) where WAYLAND_DISPLAY names a compositor. SDL 2.26's
// Wayland driver crashes in SDL_Init on a compositor that offers no seat (weston's headless
// backend), so the compositor is asked first: without a seat SDL takes X11, said in one line on
// stderr, or, with no X display either, false with the reason in whyNot (the show then plays in
// the terminal). A driver named in SDL_VIDEODRIVER is left alone.
bool chooseWaylandDriver(std::string& whyNot);

// Whether a GPU draws for a window on a video driver other than X11. Under Wayland, Mesa draws on
// the CPU (llvmpipe) where there is no render node to reach a GPU through, or where
// LIBGL_ALWAYS_SOFTWARE asks it to; SDL's software renderer is then faster than its OpenGL one.
bool gpuDrawsOffX11(SDL_Window* window);

}  // namespace aw
