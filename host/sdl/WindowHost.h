#pragma once
// The show in a desktop window: SDL's video started, a resizable window of the chosen scale, its
// icon and its title; the picture in a 4:3 rectangle letterboxed in the window, drawn sharp by SDL's
// renderer on a GPU (RendererPresenter) or by the CPU into the window's surface (SurfacePresenter),
// and in the CRT look (--look, Alt+C) through OpenGL (CrtPresenter), or on the CPU where OpenGL is
// only a software rasteriser;
// keys from the window to the machine's keyboard, and a click as the space bar; Alt+Enter switches
// to full screen and back; the picture is shown through the flash guard (Alt+G), with the host's
// keys over it on Alt+H and its notices for 3 s (WindowView); closing the window ends the run at once.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/crt/CrtLook.h"
#include "host/pace/PacedHost.h"
#include "host/run/Interrupt.h"
#include "host/sdl/CrtPresenter.h"
#include "host/sdl/FullScreen.h"
#include "host/sdl/PicturePresenter.h"
#include "host/sdl/SdlKeyMap.h"
#include "host/sdl/WindowView.h"

namespace aw {

struct WindowSettings {
    Speed speed;
    std::optional<int> scale;  // multiple of 640 x 480; default: the largest 4:3 within 90 % of the desktop
    bool fullscreen = false;
    LookChoice look;
    std::string screenshotDir = ".";  // where Alt+S puts its pictures
    bool overlay = false;             // a caption on the picture: the pattern, "press a key"
    bool autoplay = false;            // the title says the show plays by itself, not "press a key"
    bool hidePointer = false;         // the pointer hidden in a window too (--kiosk), not only in full screen
    bool flashGuard = false;          // the flash guard at the start (Alt+G switches)
};

class WindowHost : public PacedHost {
public:
    // Opens the window. Returns nullptr, with the reason in whyNot, when there is no graphical
    // display (SDL has no video device, or only its offscreen or dummy driver).
    static std::unique_ptr<WindowHost> open(const WindowSettings& settings, std::string& whyNot);
    ~WindowHost() override;

    // The name of the renderer in use ("opengl", "software", ...; "OpenGL ..." for the CRT presenter).
    std::string rendererName() const;

protected:
    bool present(const DisplayMachine& machine, bool force) override;
    void pumpInput(DisplayMachine& machine, std::optional<std::int64_t> until) override;
    void showStatus(const std::string& line) override;

private:
    WindowHost(const WindowSettings& settings, std::int64_t frameNs, SDL_Window* window,
               std::unique_ptr<PicturePresenter> sharp, std::unique_ptr<CrtPresenter> crt);

    void handle(const SDL_Event& event, DisplayMachine& machine);
    void control(HostControl control, DisplayMachine& machine);
    // A keystroke for the show, unless it only closes the overlay.
    void press(DisplayMachine& machine, const std::string& key);
    void toggleFullscreen();
    void showPointer();
    // Alt+C: the CRT look on or off. The first switch to it on a window drawn by SDL's renderer
    // moves the window to OpenGL, or, where OpenGL is a software rasteriser and the window's
    // surface is drawn on the CPU, leaves the look to the surface; without OpenGL it says so once
    // and the picture stays sharp.
    void toggleLook();
    bool openCrtPresenter();
    // The frame through the CRT presenter, in the look where it is on and the view is large enough.
    bool drawWithCrtPresenter(const FrameView& frame, ViewRect view, bool force);
    // Says once on stderr, and on the picture for 3 s, why the CRT look is not shown.
    void sayOnce(bool& said, const std::string& message);

    SDL_Window* window_;
    std::unique_ptr<PicturePresenter> sharp_;  // until the CRT presenter takes the window over
    std::unique_ptr<CrtPresenter> crt_;
    LookChoice look_;
    bool vsync_;
    bool crtOn_;              // the CRT look is chosen (it shows where the window is large enough)
    bool crtOnCpu_ = false;   // sharp_ draws the CRT look
    bool saidNoGl_ = false, saidTooSmall_ = false;
    bool lookTextPending_ = false;  // Alt+C was pressed: the "c" it types is not the show's
    ViewRect presentedView_;  // the view last drawn by the CRT presenter
    FrameWatch crtWatch_;     // the picture the CRT presenter last drew
    bool needsRedraw_ = true;
    std::string screenshotDir_;
    std::string title_;   // the window's title, set again on a window opened anew
    std::string status_;  // the show's status line, which the title is made from
    bool swallowText_ = false;
    bool overlay_;
    bool autoplay_;
    bool hidePointer_;
    FullScreen fullScreen_;
    InterruptWaker interruptWaker_;
    WindowView view_;
};

}  // namespace aw
