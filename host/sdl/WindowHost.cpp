#include "host/sdl/WindowHost.h"

#include "host/run/ExitStatus.h"
#include "host/picture/Caption.h"
#include "host/outputs/Screenshot.h"
#include "host/run/TitlePicture.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#ifdef AW_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

#include "host/picture/FrameRgb.h"
#include "host/run/TextKeys.h"
#include "host/sdl/SdlKeyMap.h"
#include "host/sdl/WindowGeometry.h"

namespace aw {

namespace {

constexpr const char* kTitle = "Arc Weavers";

// SDL's drivers that draw nowhere a person can see.
bool isInvisibleDriver(const char* name) {
    return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
           std::strcmp(name, "evdev") == 0;
}

// Whether the GPU draws for this window. An X server without direct rendering (Xvfb, a remote
// display) leaves OpenGL to a software rasteriser, which is slower to start and to present than
// SDL's own software renderer.
bool hasDirectRendering(SDL_Window* window) {
#ifdef AW_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
#else
    (void)window;
    return true;
#endif
}

SDL_Renderer* createRenderer(SDL_Window* window, bool vsync) {
    // A renderer the user chose with SDL_RENDER_DRIVER is left to SDL.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    SDL_Renderer* renderer = nullptr;
    if (chosen || hasDirectRendering(window)) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    if (!renderer) {
        // Straight to the window's pixels, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

// A window that OpenGL can draw into, with the CRT presenter; nullptr and the reason when either
// cannot be had.
SDL_Window* openGlWindow(int x, int y, int w, int h, Uint32 flags, bool vsync, std::unique_ptr<CrtPresenter>& crt,
                         std::string& whyNot) {
    // SDL's software renderer, chosen by name, keeps the window away from OpenGL.
    if (const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER); chosen && std::strcmp(chosen, "software") == 0) {
        whyNot = "SDL_RENDER_DRIVER is software";
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(kTitle, x, y, w, h, flags | SDL_WINDOW_OPENGL);
    if (!window) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    crt = CrtPresenter::open(window, vsync, whyNot);
    if (!crt) {
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, kViewWidth / 4, kViewHeight / 4);
    return window;
}

std::string noCrtMessage(const std::string& why) {
    return "no OpenGL for the CRT look (" + why + "); the picture stays sharp";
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

// The icon drawn from the show's title picture.
void setIcon(SDL_Window* window) {
    IconPicture icon = titleIcon();
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgb.data(), icon.size, icon.size, 32, icon.size * 4,
                                                                  SDL_PIXELFORMAT_RGB888)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

// The title is UTF-8 ("Arc Weavers — 6/26 Ring Lattice"). On X11, SDL converts it through the
// locale's character set, which under the C locale mangles it, so it is set as UTF-8 directly.
void setTitle(SDL_Window* window, const std::string& title) {
#ifdef AW_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        for (const char* property : {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME", "_NET_WM_ICON_NAME"}) {
            XChangeProperty(display, info.info.x11.window, XInternAtom(display, property, False), utf8, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                            static_cast<int>(title.size()));
        }
        XFlush(display);
        return;
    }
#endif
    SDL_SetWindowTitle(window, title.c_str());
}

#ifdef AW_WINDOW_X11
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
#endif

// Set before SDL starts its video: SDL keeps the handler it finds and puts it back on quit,
// before it closes the connections where the late error is read.
void tolerateLateWakeups() {
#ifdef AW_WINDOW_X11
    if (!previousXErrorHandler) previousXErrorHandler = XSetErrorHandler(passSendToGoneWindow);
#endif
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const WindowSettings& settings, std::string& whyNot) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without a Wayland compositor to talk to, trying Wayland only prints complaints. (A driver
    // named in SDL_VIDEODRIVER still wins over this.)
    if (!std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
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

    // The window fits the desktop's usable area; a larger --scale is capped, with a word.
    SDL_Rect usable{};
    const bool knowUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    int scale = knowUsable ? defaultScale(usable.w, usable.h) : 1;
    if (settings.scale) {
        if (knowUsable && *settings.scale > scale && !settings.fullscreen) {
            std::fprintf(stderr, "arcweavers: --scale %d (%d x %d) does not fit the desktop's %d x %d; using --scale %d\n",
                         *settings.scale, kViewWidth * *settings.scale, kViewHeight * *settings.scale, usable.w,
                         usable.h, scale);
        } else {
            scale = *settings.scale;
        }
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Vsync paces the presents where the display offers it; at --speed max it would only take
    // time from the drawing, so frames are then timed by the clock alone.
    const bool vsync = !settings.speed.isUnpaced();
    // The CRT look draws through OpenGL; the sharp picture keeps SDL's renderer.
    std::unique_ptr<CrtPresenter> crt;
    std::string noGl;
    SDL_Window* window = nullptr;
    if (settings.look.crt) {
        window = openGlWindow(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kViewWidth * scale, kViewHeight * scale,
                              flags, vsync, crt, noGl);
    }
    if (!window) {
        window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kViewWidth * scale,
                                  kViewHeight * scale, flags);
        if (!window) {
            whyNot = SDL_GetError();
            SDL_Quit();
            return nullptr;
        }
        SDL_SetWindowMinimumSize(window, kViewWidth / 4, kViewHeight / 4);
    }
    setIcon(window);
    SDL_Renderer* renderer = nullptr;
    if (!crt) {
        renderer = createRenderer(window, vsync);
        if (!renderer) {
            whyNot = SDL_GetError();
            SDL_DestroyWindow(window);
            SDL_Quit();
            return nullptr;
        }
    }
    if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    auto host = std::unique_ptr<WindowHost>(
        new WindowHost(settings, frameNsForDisplay(window), window, renderer, std::move(crt)));
    if (settings.look.crt && !host->crt_) host->sayOnce(host->saidNoGl_, noCrtMessage(noGl));
    host->stats().windowOpened(driver, host->rendererName(), frameNsForDisplay(window), kViewWidth * scale,
                               kViewHeight * scale);
    return host;
}

WindowHost::WindowHost(const WindowSettings& settings, std::int64_t frameNs, SDL_Window* window, SDL_Renderer* renderer,
                       std::unique_ptr<CrtPresenter> crt)
    : PacedHost(settings.speed, frameNs),
      window_(window),
      renderer_(renderer),
      crt_(std::move(crt)),
      look_(settings.look),
      vsync_(!settings.speed.isUnpaced()),
      crtOn_(settings.look.crt),
      screenshotDir_(settings.screenshotDir),
      overlay_(settings.overlay),
      // A signal wakes the event wait with an event of no meaning; the wait's caller then sees it.
      interruptWaker_([] {
          SDL_Event wake{};
          wake.type = SDL_USEREVENT;
          SDL_PushEvent(&wake);
      }) {
    SDL_RendererInfo info{};
    cpuScaling_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

WindowHost::~WindowHost() {
    destroyRenderer();
    crt_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::string WindowHost::rendererName() const {
    if (crt_) return "OpenGL (" + crt_->description() + ")";
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

void WindowHost::destroyRenderer() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    texture_ = nullptr;
    renderer_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
}

void WindowHost::sayOnce(bool& said, const std::string& message) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "arcweavers: %s\n", message.c_str());
}

bool WindowHost::openCrtPresenter() {
    std::string whyNot;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) {
        // SDL's GPU renderer made the window for OpenGL: the presenter takes it over.
        crt_ = CrtPresenter::open(window_, vsync_, whyNot);
        if (crt_) destroyRenderer();
    } else {
        // A window without OpenGL is opened anew with it, in the same place.
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        const Uint32 flags = SDL_WINDOW_RESIZABLE | (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (SDL_Window* window = openGlWindow(x, y, w, h, flags, vsync_, crt_, whyNot)) {
            destroyRenderer();
            SDL_DestroyWindow(window_);
            window_ = window;
            SDL_StartTextInput();
            setIcon(window_);
            if (!title_.empty()) setTitle(window_, title_);
        }
    }
    if (!crt_) {
        sayOnce(saidNoGl_, noCrtMessage(whyNot));
        return false;
    }
    stats().crtLookOpened(rendererName());
    watch_.forget();
    return true;
}

void WindowHost::toggleLook() {
    if (!crtOn_ && !crt_ && !openCrtPresenter()) return;
    crtOn_ = !crtOn_;
    needsRedraw_ = true;
}

bool WindowHost::drawWithPresenter(const FrameView& frame, bool changed, ViewRect view) {
    const bool fits = crtFits(view.h, frame.height);
    if (crtOn_ && !fits) {
        sayOnce(saidTooSmall_, "the window is too small for the CRT look (fewer than " + std::to_string(kCrtMinRowsPerLine) +
                                   " rows for each of the picture's " + std::to_string(frame.height) +
                                   " lines); it shows the picture sharp until it is larger");
    }
    const bool crt = crtOn_ && fits;
    const std::int64_t before = wallNow();
    crt_->draw(frame, changed, view, crt, look_);
    if (crt && stats().on()) {
        // The drawing waited for apart from the swap, which under Xvfb copies the frame.
        crt_->finish();
        stats().crtFrameDrawn(wallNow() - before, view.w, view.h);
    }
    crt_->show();
    if (changed) watch_.saw(frame);
    needsRedraw_ = false;
    return true;
}

bool WindowHost::uploadPicture(const FrameView& frame, int width, int height, const std::string& caption,
                               std::int64_t& pixelsDrawn) {
    if (!texture_ || width != textureWidth_ || height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) throw RunStopped{std::string("cannot create the picture texture: ") + SDL_GetError(), 1};
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        textureWidth_ = width;
        textureHeight_ = height;
        changedRegions_.forget();
    }
    // The texture keeps what it showed: only the parts that changed are drawn again. A caption is
    // drawn with the whole picture, and so is the picture it leaves.
    if (!caption.empty() || caption != captionShown_) changedRegions_.forget();
    const int w = frame.width, h = frame.height;
    const bool nativeSize = width == w && height == h;
    grid_.prepare(w, h, width, height);
    const PixelTable<4> colours = rgbPixels(frame);
    pixelsDrawn = 0;
    for (const PixelBox& changed : changedRegions_.take(frame)) {
        // In whole blocks of the column picking, which then picks none one by one.
        const PixelBox box = grid_.outputBox(changed, 16);
        if (box.empty()) continue;  // a picture shrunk to fewer pixels shows none of these
        const SDL_Rect rect{box.columns.first, box.rows.first, box.columns.size(), box.rows.size()};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) {
            changedRegions_.forget();
            return false;
        }
        if (nativeSize || caption.empty()) {
            // Each distinct row picked by the sampling rule and looked up once, straight into the texture.
            renderScaled(grid_, frame.pixels, colours, static_cast<std::uint8_t*>(pixels), pitch, box);
            if (nativeSize) drawCaption(static_cast<std::uint32_t*>(pixels), w, h, pitch / 4, caption);
        } else {
            // The caption is drawn at the picture's own size and scaled with it (the box is all of it).
            rgb_.resize(frame.pixelCount());
            renderRgb(frame, rgb_.data());
            drawCaption(rgb_.data(), w, h, w, caption);
            scaler_.scale(rgb_.data(), w, h, static_cast<std::uint32_t*>(pixels), width, height, pitch);
        }
        SDL_UnlockTexture(texture_);
        pixelsDrawn += static_cast<std::int64_t>(rect.w) * rect.h;
    }
    return true;
}

bool WindowHost::present(const DisplayMachine& machine, bool force) {
    const FrameView frame = machine.frame();
    int outW = 0, outH = 0;
    if (crt_) crt_->drawableSize(outW, outH);
    else SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const ViewRect view = letterbox(outW, outH);
    if (view.w <= 0 || view.h <= 0) return false;  // minimised
    if (crt_) {
        const bool newPicture = watch_.isNew(frame);
        if (!newPicture && !force && !needsRedraw_ && view == presentedView_) return false;
        presentedView_ = view;
        return drawWithPresenter(frame, newPicture, view);
    }
    // A GPU scales the picture itself; on the CPU the texture is made at the size it is shown.
    const int width = cpuScaling_ ? view.w : frame.width;
    const int height = cpuScaling_ ? view.h : frame.height;
    // A new picture, or a texture of another size (the window or the mode changed), is uploaded.
    const std::string captionNow = overlay_ ? caption(machine) : std::string();
    const bool changed = watch_.isNew(frame) || width != textureWidth_ || height != textureHeight_ ||
                         captionNow != captionShown_;
    if (!changed && !force && !needsRedraw_) return false;
    if (changed) {
        const std::int64_t before = wallNow();
        std::int64_t drawn = 0;
        if (!uploadPicture(frame, width, height, captionNow, drawn)) return false;
        stats().pictureUploaded(wallNow() - before, drawn, static_cast<std::int64_t>(width) * height);
        watch_.saw(frame);
        captionShown_ = captionNow;
    }
    const SDL_Rect dst{view.x, view.y, view.w, view.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    needsRedraw_ = false;
    return true;
}

void WindowHost::showStatus(const std::string& line) {
    title_ = line;
    setTitle(window_, line);
}

void WindowHost::control(HostControl control, DisplayMachine& machine) {
    switch (control) {
        case HostControl::fullscreen: toggleFullscreen(); break;
        case HostControl::pause: togglePause(machine); break;
        case HostControl::fastForward: toggleFastForward(machine); break;
        case HostControl::screenshot: {
            const ScreenshotResult shot = saveScreenshot(machine, screenshotDir_);
            if (shot.error.empty()) std::fprintf(stderr, "arcweavers: screenshot saved to %s\n", shot.path.c_str());
            else std::fprintf(stderr, "arcweavers: no screenshot: %s\n", shot.error.c_str());
            break;
        }
        case HostControl::none: break;
    }
}

void WindowHost::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
    needsRedraw_ = true;
}

void WindowHost::handle(const SDL_Event& event, DisplayMachine& machine) {
    switch (event.type) {
        // Closing the window is an ordinary way to leave the show: nothing to tell.
        case SDL_QUIT: throw RunStopped{"", kExitOk};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: throw RunStopped{"", kExitOk};
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: needsRedraw_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Alt+C's text follows it, maybe after the window was replaced (and Alt forgotten).
            lookTextPending_ = isLookToggle(event.key.keysym.sym, event.key.keysym.mod);
            if (lookTextPending_) {
                if (!event.key.repeat) toggleLook();
            } else if (const HostControl c = hostControlFor(event.key.keysym.sym, event.key.keysym.mod);
                       c != HostControl::none) {
                swallowText_ = true;
                if (!event.key.repeat) control(c, machine);
            } else if (auto keystroke = keystrokeForKey(event.key.keysym.sym, event.key.keysym.mod)) {
                machine.keyboard().press(*keystroke);
            }
            break;
        case SDL_KEYUP: swallowText_ = false; break;
        case SDL_TEXTINPUT: {
            if (swallowText_) {
                swallowText_ = false;
                break;
            }
            // With Ctrl held a letter is taken from its key press (Ctrl+letter); some input
            // methods send its text as well.
            const Uint16 mods = SDL_GetModState();
            if ((mods & KMOD_CTRL) && !(mods & KMOD_ALT)) break;
            // The text of Alt+C, which the host keeps.
            if (lookTextPending_ && (std::strcmp(event.text.text, "c") == 0 || std::strcmp(event.text.text, "C") == 0)) {
                lookTextPending_ = false;
                break;
            }
            for (const std::string& keystroke : keystrokesForText(event.text.text)) machine.keyboard().press(keystroke);
            break;
        }
        default:
            break;
    }
}

void WindowHost::pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) {
    SDL_Event event;
    auto drain = [&] {
        while (SDL_PollEvent(&event)) handle(event, machine);
        if (needsRedraw_) presentFrame(machine, true);
    };
    drain();
    if (until) {
        const std::int64_t now = wallNow();
        if (*until <= now) return;
        const std::int64_t remaining = *until - now;
        // Whole milliseconds, rounded up: a wait never ends by spinning on a fraction.
        const int ms = static_cast<int>(std::min<std::int64_t>((remaining + 999'999) / 1'000'000, 1'000'000));
        if (SDL_WaitEventTimeout(&event, ms)) handle(event, machine);
    } else if (machine.keyboard().pending() == 0) {
        if (SDL_WaitEvent(&event)) handle(event, machine);
    }
    drain();
}

}  // namespace aw
