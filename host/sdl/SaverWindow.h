#pragma once
// The window of a screensaver's hack: an X window made by someone else (the saver's, a preview's,
// the root window) that SDL draws into, and input left to the saver. The window host opens its
// window through openShowWindow, which takes the foreign window once one is chosen here.
#include <SDL.h>

#include <cstdint>
#include <string>

namespace aw {

// From now on the show's window is the X window `id` (0: the display's root window). SDL is held
// to its X11 driver, the only one that reaches an X window.
void drawIntoForeignWindow(std::uint64_t id);
bool foreignWindowChosen();

// From now on SDL's key and text events are dropped before the window host sees them: a hack
// takes no keys.
void ignoreKeys();

// The foreign window where one is chosen (made ready for OpenGL when `flags` ask for it), else a
// new window of SDL's; nullptr with SDL's reason when there is none.
SDL_Window* openShowWindow(const char* title, int x, int y, int w, int h, Uint32 flags, std::string& whyNot);

}  // namespace aw
