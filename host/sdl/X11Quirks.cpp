#include "host/sdl/X11Quirks.h"

#include "host/sdl/WaylandDriver.h"

#ifdef AW_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace aw {

#ifdef AW_WINDOW_X11

namespace {

// The window's X11 display and window; false on another video driver.
bool x11Window(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

XErrorHandler previousXErrorHandler = nullptr;

// SDL wakes its event wait by sending a message to the window on a second connection. When the
// wait ends on a close, the window is destroyed at once, and the server may take the message
// after that: BadWindow, which Xlib's default handler turns into exit status 1 as SDL closes its
// connections. A message to a window that is gone has nothing left to do, so that one error is
// let pass; every other error goes to the handler that was there before.
int passSendToGoneWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

}  // namespace

bool gpuDrawsFor(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) return gpuDrawsOffX11(window);
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
}

void setWindowTitle(SDL_Window* window, const std::string& title) {
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_FOREIGN) return;  // a screensaver's window, or the root
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) {
        SDL_SetWindowTitle(window, title.c_str());
        return;
    }
    Display* display = info.info.x11.display;
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (const char* property : {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME"}) {
        XChangeProperty(display, info.info.x11.window, XInternAtom(display, property, False), utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    }
    XFlush(display);
}

namespace {

bool redirectRefused = false;

int noteRedirectRefused(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) redirectRefused = true;
    return 0;
}

}  // namespace

bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) return true;
    Display* display = info.info.x11.display;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    // Only one client may select substructure redirect on the root: asking for it is refused
    // exactly when a window manager holds it. Given (no manager), it is handed back at once.
    XSync(display, False);
    redirectRefused = false;
    const XErrorHandler before = XSetErrorHandler(noteRedirectRefused);
    XSelectInput(display, root, attributes.your_event_mask | SubstructureRedirectMask);
    XSync(display, False);
    if (!redirectRefused) XSelectInput(display, root, attributes.your_event_mask);
    XSync(display, False);
    XSetErrorHandler(before);
    return redirectRefused;
}

bool serverGeometry(SDL_Window* window, SDL_Rect& rect) {
    SDL_SysWMinfo info;
    if (!x11Window(window, info)) return false;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &x, &y, &child);
    rect = {x, y, attributes.width, attributes.height};
    return true;
}

void tolerateLateWakeups() {
    if (!previousXErrorHandler) previousXErrorHandler = XSetErrorHandler(passSendToGoneWindow);
}

#else

bool gpuDrawsFor(SDL_Window* window) { return gpuDrawsOffX11(window); }

void setWindowTitle(SDL_Window* window, const std::string& title) { SDL_SetWindowTitle(window, title.c_str()); }

void tolerateLateWakeups() {}

bool windowManagerRuns(SDL_Window*) { return true; }

bool serverGeometry(SDL_Window*, SDL_Rect&) { return false; }

#endif

}  // namespace aw
