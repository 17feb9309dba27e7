/*
 * Settles which video driver SDL starts with and, once one is running, whether a GPU draws for it.
 * chooseWaylandDriver has to run before SDL's video starts, since it works through a hint that is
 * read then; to look for a seat it opens a short-lived connection of its own. gpuDrawsOffX11 comes
 * after that start, as it asks SDL for the driver in use.
 */
#include "host/sdl/WaylandDriver.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef AW_WINDOW_WAYLAND
#include <wayland-client.h>
#endif

namespace aw {

namespace {

#ifdef AW_WINDOW_WAYLAND
struct Globals {
    bool seat = false;
};

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0) static_cast<Globals*>(data)->seat = true;
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

// Whether the compositor offers a seat; true where it cannot be asked (SDL then finds out itself
// that there is no compositor, and goes on to X11).
bool compositorHasSeat() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return true;
    Globals globals;
    // Static because libwayland keeps the pointer, not a copy.
    static const wl_registry_listener listener = {onGlobal, onGlobalRemove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    // The globals are announced before the roundtrip's answer, so onGlobal has seen them by the
    // time this returns. A negative result is a failed connection, which counts as a seat present.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return !answered || globals.seat;
}
#else
bool compositorHasSeat() { return true; }
#endif

// A DRM render node this process may draw through.
bool renderNodeReachable() {
    DIR* dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (dirent* entry = readdir(dri)) {
        // renderD128 passes, card0 does not.
        if (std::strncmp(entry->d_name, "renderD", 7) != 0) continue;
        const std::string path = std::string("/dev/dri/") + entry->d_name;
        if (access(path.c_str(), R_OK | W_OK) == 0) {
            found = true;
            break;
        }
    }
    closedir(dri);
    return found;
}

}  // namespace

bool chooseWaylandDriver(std::string& whyNot) {
    // An empty SDL_VIDEODRIVER counts as unset.
    if (const char* named = std::getenv("SDL_VIDEODRIVER"); named && *named) return true;
    if (compositorHasSeat()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
        return true;
    }
    constexpr const char* kNoSeat = "the Wayland compositor offers no seat (wl_seat), without which SDL's Wayland "
                                    "driver cannot start";
    if (const char* x = std::getenv("DISPLAY"); x && *x) {
        std::fprintf(stderr, "arcweavers: %s; using X11 (%s)\n", kNoSeat, x);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        return true;
    }
    whyNot = kNoSeat;
    return false;
}

bool gpuDrawsOffX11(SDL_Window*) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Any driver but wayland gives true, and so does having none.
    if (!driver || std::strcmp(driver, "wayland") != 0) return true;
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Empty and "0" both leave the question to the render node.
    if (software && *software && std::strcmp(software, "0") != 0) return false;
    return renderNodeReachable();
}

}  // namespace aw
