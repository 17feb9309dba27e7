#pragma once
// What the window needs from X11 that SDL does not tell or do itself. In a build without X11, or
// on another video driver, each does the plain thing: the GPU draws (as WaylandDriver.h tells
// under Wayland), the title goes through SDL, and no error handler is set.
#include <SDL.h>

#include <string>

namespace aw {

// Whether the GPU draws for this window. An X server without direct rendering (Xvfb, a remote
// display) leaves OpenGL to a software rasteriser, which is slower to start and to present than
// SDL's own software renderer.
bool gpuDrawsFor(SDL_Window* window);

// Sets the window's title, which is UTF-8 ("Arc Weavers — 6/26 Ring Lattice"). On X11, SDL
// converts it through the locale's character set, which under the C locale mangles it, so it is
// set as UTF-8 directly.
void setWindowTitle(SDL_Window* window, const std::string& title);

// Lets pass the one X error that a closed window may leave behind as SDL quits (see the .cpp).
// Called before SDL starts its video: SDL keeps the handler it finds and puts it back on quit,
// before it closes the connections where the late error is read.
void tolerateLateWakeups();

// Whether a window manager runs on the window's screen (one holds the root window's substructure
// redirect). True off X11, where there is no asking and SDL's full screen is taken as it comes.
bool windowManagerRuns(SDL_Window* window);

// The window's place and size as the X server has them, which is what the viewer sees: SDL reports
// the display's size for a full-screen window even where nothing resized it. False off X11.
bool serverGeometry(SDL_Window* window, SDL_Rect& rect);

}  // namespace aw
