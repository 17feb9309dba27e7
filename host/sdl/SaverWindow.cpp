#include "host/sdl/SaverWindow.h"

#include <cstdio>

#ifdef AW_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace aw {

namespace {

bool chosen = false;
std::uint64_t chosenId = 0;

// The display's root window, asked of the X server on a connection of its own; 0 without one.
std::uint64_t rootWindow() {
#ifdef AW_WINDOW_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const std::uint64_t root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
#else
    return 0;
#endif
}

#ifdef AW_WINDOW_X11
bool windowGone = false;
int noteGoneWindow(Display*, XErrorEvent* error) {
    windowGone = windowGone || error->error_code == BadWindow;
    return 0;
}
#endif

// Whether the X window is there: asked on a connection of its own, since on SDL's a missing window
// is an X error that ends the process.
bool windowExists(std::uint64_t id) {
#ifdef AW_WINDOW_X11
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    windowGone = false;
    XErrorHandler previous = XSetErrorHandler(noteGoneWindow);
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(display, static_cast<Window>(id), &attributes) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found && !windowGone;
#else
    (void)id;
    return false;
#endif
}

// SDL does not ask for a foreign window's size changes; asked for here, on SDL's own connection,
// they come to SDL as to its own windows, and the picture follows the window's size.
void followSize(SDL_Window* window) {
#ifdef AW_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
    XSelectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | StructureNotifyMask);
    XFlush(info.info.x11.display);
#else
    (void)window;
#endif
}

int dropKeys(void*, SDL_Event* event) {
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: return 0;
        default: return 1;
    }
}

}  // namespace

void drawIntoForeignWindow(std::uint64_t id) {
    chosen = true;
    chosenId = id;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
}

bool foreignWindowChosen() { return chosen; }

void ignoreKeys() { SDL_SetEventFilter(dropKeys, nullptr); }

SDL_Window* openShowWindow(const char* title, int x, int y, int w, int h, Uint32 flags, std::string& whyNot) {
    SDL_Window* window = nullptr;
    if (!chosen) {
        window = SDL_CreateWindow(title, x, y, w, h, flags);
    } else if (const std::uint64_t id = chosenId ? chosenId : rootWindow(); id == 0) {
        whyNot = "no X display to find the root window on";
        return nullptr;
    } else if (!windowExists(id)) {
        char line[80];
        std::snprintf(line, sizeof line, "no X window 0x%llx on the display", static_cast<unsigned long long>(id));
        whyNot = line;
        return nullptr;
    } else {
        SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, (flags & SDL_WINDOW_OPENGL) ? "1" : "0");
        window = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
        if (window) followSize(window);
    }
    if (!window) whyNot = SDL_GetError();
    return window;
}

}  // namespace aw
