#include "host/sdl/WindowHost.h"

#include "host/crt/CrtCpuLook.h"
#include "host/run/ExitStatus.h"
#include "host/run/TextKeys.h"
#include "host/sdl/SdlKeyMap.h"
#include "host/sdl/SdlVideo.h"
#include "host/sdl/WindowGeometry.h"
#include "host/sdl/WindowTitle.h"
#include "host/sdl/X11Quirks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace aw {

namespace {

std::string noCrtMessage(const std::string& why) {
    return "no OpenGL for the CRT look (" + why + "); the picture stays sharp";
}

std::string tooSmallMessage(int lines) {
    return "the window is too small for the CRT look (fewer than " + std::to_string(kCrtMinRowsPerLine) +
           " rows for each of the picture's " + std::to_string(lines) +
           " lines); it shows the picture sharp until it is larger";
}

// Whether the CRT look is drawn on the CPU rather than by this OpenGL: a software rasteriser
// spends several times as long on the shader. AW_CRT_ON_CPU=0 keeps the shader (to compare the two).
bool lookOnCpu(const CrtPresenter& crt, const LookChoice& look) {
    const char* chosen = std::getenv("AW_CRT_ON_CPU");
    if (chosen && std::strcmp(chosen, "0") == 0) return false;
    return crt.softwareRasteriser() && CrtCpuLook::draws(look);
}

}  // namespace

std::unique_ptr<WindowHost> WindowHost::open(const WindowSettings& settings, std::string& whyNot) {
    const char* driver = startVideo(whyNot);
    if (!driver) return nullptr;

    // The window fits the desktop's usable area; a larger --scale is capped, with a word.
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    std::string capped;
    const WindowSize size = windowSize(settings.scale, settings.fullscreen, usable.w, usable.h, capped);
    if (!capped.empty()) std::fprintf(stderr, "arcweavers: %s\n", capped.c_str());
    // Full screen comes once the window is open (FullScreen), from this size and place.
    const Uint32 flags = SDL_WINDOW_RESIZABLE;
    // Vsync paces the presents where the display offers it; at --speed max it would only take
    // time from the drawing, so frames are then timed by the clock alone.
    const bool vsync = !settings.speed.isUnpaced();
    // The CRT look draws through OpenGL, or on the CPU into the window's surface where OpenGL is a
    // software rasteriser; the sharp picture keeps SDL's renderer or the surface.
    std::unique_ptr<CrtPresenter> crt;
    std::unique_ptr<PicturePresenter> sharp;
    bool crtOnCpu = false;
    std::string noGl;
    SDL_Window* window = nullptr;
    if (settings.look.crt) {
        // Shown once it is known to be the one kept.
        window = openGlWindow(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                              flags | SDL_WINDOW_HIDDEN, vsync, crt, noGl);
        if (window && lookOnCpu(*crt, settings.look)) {
            std::string why;
            SDL_Window* plain = openWindow(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags,
                                           why);
            if (plain) sharp = openPicturePresenter(plain, vsync, why);
            if (sharp && sharp->drawsCrtLook(settings.look)) {
                crt.reset();
                SDL_DestroyWindow(window);
                window = plain;
                crtOnCpu = true;
            } else {
                sharp.reset();
                if (plain) SDL_DestroyWindow(plain);
            }
        }
        if (window && crt) SDL_ShowWindow(window);
    }
    if (!window) {
        window = openWindow(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                            flags, whyNot);
        if (!window) {
            SDL_Quit();
            return nullptr;
        }
    }
    if (!crt && !sharp) {
        sharp = openPicturePresenter(window, vsync, whyNot);
        if (!sharp) {
            SDL_DestroyWindow(window);
            SDL_Quit();
            return nullptr;
        }
    }
    SDL_StartTextInput();
    auto host = std::unique_ptr<WindowHost>(
        new WindowHost(settings, frameNsForDisplay(window), window, std::move(sharp), std::move(crt)));
    host->crtOnCpu_ = crtOnCpu;
    if (crtOnCpu) host->sharp_->showCrtLook(&host->look_);
    if (settings.fullscreen) host->fullScreen_.enter(window);
    host->showPointer();
    if (settings.look.crt && !host->crt_ && !crtOnCpu) host->sayOnce(host->saidNoGl_, noCrtMessage(noGl));
    host->stats().windowOpened(driver, host->rendererName(), frameNsForDisplay(window), size.w, size.h);
    return host;
}

WindowHost::WindowHost(const WindowSettings& settings, std::int64_t frameNs, SDL_Window* window,
                       std::unique_ptr<PicturePresenter> sharp, std::unique_ptr<CrtPresenter> crt)
    : PacedHost(settings.speed, frameNs),
      window_(window),
      sharp_(std::move(sharp)),
      crt_(std::move(crt)),
      look_(settings.look),
      vsync_(!settings.speed.isUnpaced()),
      crtOn_(settings.look.crt),
      screenshotDir_(settings.screenshotDir),
      overlay_(settings.overlay),
      autoplay_(settings.autoplay),
      hidePointer_(settings.hidePointer),
      // A signal wakes the event wait with an event of no meaning; the wait's caller then sees it.
      interruptWaker_([] {
          SDL_Event wake{};
          wake.type = SDL_USEREVENT;
          SDL_PushEvent(&wake);
      }),
      view_(settings.flashGuard) {}

WindowHost::~WindowHost() {
    sharp_.reset();
    crt_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
}

std::string WindowHost::rendererName() const {
    return crt_ ? "OpenGL (" + crt_->description() + ")" : sharp_->name();
}

void WindowHost::sayOnce(bool& said, const std::string& message) {
    if (said) return;
    said = true;
    std::fprintf(stderr, "arcweavers: %s\n", message.c_str());
    view_.notice(message, wallNow());
    needsRedraw_ = true;
}

bool WindowHost::openCrtPresenter() {
    std::string whyNot;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) {
        // SDL's GPU renderer made the window for OpenGL: the presenter takes it over.
        crt_ = CrtPresenter::open(window_, vsync_, whyNot);
        if (crt_) sharp_.reset();
    } else {
        // A window without OpenGL is opened anew with it, in the same windowed place, and full
        // screen again where the old one was.
        const SDL_Rect at = fullScreen_.windowedRect(window_);
        if (SDL_Window* window =
                openGlWindow(at.x, at.y, at.w, at.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN, vsync_, crt_, whyNot)) {
            if (sharp_->drawsCrtLook(look_) && lookOnCpu(*crt_, look_)) {
                // The surface draws the look; the OpenGL window only told what OpenGL is.
                crt_.reset();
                SDL_DestroyWindow(window);
                crtOnCpu_ = true;
                sharp_->showCrtLook(&look_);
                stats().crtLookOpened(rendererName());
                return true;
            }
            SDL_ShowWindow(window);
            fullScreen_.carryTo(window);
            sharp_.reset();
            SDL_DestroyWindow(window_);
            window_ = window;
            SDL_StartTextInput();
            if (!title_.empty()) setWindowTitle(window_, title_);
        }
    }
    if (!crt_) {
        sayOnce(saidNoGl_, noCrtMessage(whyNot));
        return false;
    }
    stats().crtLookOpened(rendererName());
    return true;
}

void WindowHost::toggleLook() {
    if (!crtOn_ && !crt_ && !crtOnCpu_ && !openCrtPresenter()) return;
    crtOn_ = !crtOn_;
    if (crtOnCpu_) sharp_->showCrtLook(crtOn_ ? &look_ : nullptr);
    needsRedraw_ = true;
}

bool WindowHost::drawWithCrtPresenter(const FrameView& frame, ViewRect view, bool force) {
    const bool newPicture = crtWatch_.isNew(frame);
    if (!newPicture && !force && view == presentedView_) return false;
    presentedView_ = view;
    const bool fits = crtFits(view.h, frame.height);
    if (crtOn_ && !fits) {
        sayOnce(saidTooSmall_, tooSmallMessage(frame.height));
    }
    const bool crt = crtOn_ && fits;
    const std::int64_t before = wallNow();
    crt_->draw(frame, newPicture, view, crt, look_);
    if (crt && stats().on()) {
        // The drawing waited for apart from the swap, which under Xvfb copies the frame.
        crt_->finish();
        stats().crtFrameDrawn(wallNow() - before, view.w, view.h);
    }
    crt_->show();
    if (newPicture) crtWatch_.saw(frame);
    return true;
}

bool WindowHost::present(const DisplayMachine& machine, bool force) {
    const std::string look = !crtOn_ ? "sharp" : look_.soft ? "crt-soft" : "crt";
    const FrameView frame =
        view_.frame(machine.frame(), {machine.scene(), paused(), fastForward(), view_.guard().on(), look}, wallNow());
    int outW = 0, outH = 0;
    if (crt_) crt_->drawableSize(outW, outH);
    else sharp_->drawableSize(outW, outH);
    const ViewRect view = letterbox(outW, outH);
    if (view.w <= 0 || view.h <= 0) return false;  // minimised
    force = force || needsRedraw_;
    if (crtOnCpu_ && crtOn_ && !crtFits(view.h, frame.height)) sayOnce(saidTooSmall_, tooSmallMessage(frame.height));
    const bool drawn = crt_ ? drawWithCrtPresenter(frame, view, force)
                            : sharp_->present(frame, view, overlay_ ? caption(machine) : std::string(), force, stats());
    if (drawn) needsRedraw_ = false;
    return drawn;
}

// The title says when the flash guard is on, as it does when the show is paused.
void WindowHost::showStatus(const std::string& line) {
    status_ = line;
    const std::string title = windowTitle(line, autoplay_);
    title_ = view_.guard().on() ? title + " — flash guard" : title;
    setWindowTitle(window_, title_);
}

void WindowHost::toggleFullscreen() {
    fullScreen_.toggle(window_);
    showPointer();
    needsRedraw_ = true;
}

void WindowHost::showPointer() { SDL_ShowCursor(fullScreen_.on() || hidePointer_ ? SDL_DISABLE : SDL_ENABLE); }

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
            // Alt+F4 closes the window as a window manager does, also where none runs (a kiosk).
            if (event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT)) throw RunStopped{"", kExitOk};
            // Alt+C's text follows it, maybe after the window was replaced (and Alt forgotten).
            lookTextPending_ = isLookToggle(event.key.keysym.sym, event.key.keysym.mod);
            if (lookTextPending_) {
                if (!event.key.repeat) toggleLook();
            } else if (const HostControl c = hostControlFor(event.key.keysym.sym, event.key.keysym.mod);
                       c != HostControl::none) {
                swallowText_ = true;
                if (!event.key.repeat) control(c, machine);
            } else if (auto keystroke = keystrokeForKey(event.key.keysym.sym, event.key.keysym.mod)) {
                press(machine, *keystroke);
            }
            break;
        // A click is the space bar, as a tap on the page is.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) press(machine, " ");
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
            for (const std::string& keystroke : keystrokesForText(event.text.text)) press(machine, keystroke);
            break;
        }
        default:
            break;
    }
}

}  // namespace aw
