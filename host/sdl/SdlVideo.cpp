#include "host/sdl/SdlVideo.h"

#include <cstdlib>
#include <cstring>

#include "display/EmulatedTime.h"
#include "host/run/Interrupt.h"
#include "host/run/TitlePicture.h"
#include "host/sdl/SaverWindow.h"
#include "host/sdl/WaylandDriver.h"
#include "host/sdl/WindowGeometry.h"
#include "host/sdl/X11Quirks.h"

namespace aw {

namespace {

constexpr const char* kTitle = "Arc Weavers";

// SDL's drivers that draw nowhere a person can see.
bool isInvisibleDriver(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
           std::strcmp(name, "evdev") == 0;
}

// The icon drawn from the show's title picture, and the smallest size the window may take.
void finishWindow(SDL_Window* window) {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FOREIGN) return;  // the saver's window keeps its own
    SDL_SetWindowMinimumSize(window, kViewWidth / 4, kViewHeight / 4);
    IconPicture icon = titleIcon();
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgb.data(), icon.size, icon.size, 32, icon.size * 4,
                                                                  SDL_PIXELFORMAT_RGB888)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

}  // namespace

const char* startVideo(std::string& whyNot) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without a Wayland compositor to talk to, trying Wayland only prints complaints. (A driver
    // named in SDL_VIDEODRIVER still wins over this.)
    if (!std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    else if (!chooseWaylandDriver(whyNot)) return nullptr;  // a compositor SDL cannot start on
    // SDL would turn SIGINT and SIGTERM into a quit that looks like a closed window; the signals
    // take the program's own path instead, which ends the run with 128 + the signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installInterruptHandlers();
    tolerateLateWakeups();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) || SDL_GetNumVideoDisplays() < 1) {
        whyNot = std::string("only SDL's \"") + (driver ? driver : "none") + "\" video driver is available";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
        return nullptr;
    }
    return driver;
}

SDL_Window* openWindow(int x, int y, int w, int h, Uint32 flags, std::string& whyNot) {
    SDL_Window* window = openShowWindow(kTitle, x, y, w, h, flags, whyNot);
    if (!window) return nullptr;
    finishWindow(window);
    return window;
}

SDL_Window* openGlWindow(int x, int y, int w, int h, Uint32 flags, bool vsync, std::unique_ptr<CrtPresenter>& crt,
                         std::string& whyNot) {
    // SDL's software renderer, chosen by name, keeps the window away from OpenGL.
    if (const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER); chosen && std::strcmp(chosen, "software") == 0) {
        whyNot = "SDL_RENDER_DRIVER is software";
        return nullptr;
    }
    SDL_Window* window = openShowWindow(kTitle, x, y, w, h, flags | SDL_WINDOW_OPENGL, whyNot);
    if (!window) return nullptr;
    crt = CrtPresenter::open(window, vsync, whyNot);
    if (!crt) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    finishWindow(window);
    return window;
}

std::int64_t frameNsForDisplay(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    int hz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 30 && mode.refresh_rate <= 240) {
        hz = mode.refresh_rate;
    }
    return kNsPerSecond / hz;
}

}  // namespace aw
