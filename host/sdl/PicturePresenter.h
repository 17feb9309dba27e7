#pragma once
// What draws the window's picture when OpenGL's CRT presenter does not: SDL's renderer on a GPU
// (RendererPresenter), or the window's own surface where the CPU draws (SurfacePresenter), which
// can also draw the CRT look on the CPU.
#include <SDL.h>

#include <memory>
#include <string>

#include "display/FrameView.h"
#include "host/crt/CrtLook.h"
#include "host/pace/HostStats.h"
#include "host/sdl/WindowGeometry.h"

namespace aw {

class PicturePresenter {
public:
    virtual ~PicturePresenter() = default;

    // Draws the frame into `view` of the window (black around it), with `caption` on it ("" for
    // none), and shows it. A picture already shown is shown again only when `force`. Returns true
    // when something was shown; the work is counted in `stats`.
    virtual bool present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                         HostStats& stats) = 0;
    // The drawable's size in pixels.
    virtual void drawableSize(int& width, int& height) const = 0;
    // What draws ("opengl", "software", "window surface", ...).
    virtual std::string name() const = 0;

    // Whether this presenter draws the CRT look itself, on the CPU.
    virtual bool drawsCrtLook(const LookChoice&) const { return false; }
    // The CRT look on (where it draws it and the view is large enough) or off.
    virtual void showCrtLook(const LookChoice*) {}
};

// The presenter for a window without OpenGL's: SDL's GPU renderer where the GPU draws for the
// window (or the renderer SDL_RENDER_DRIVER names), else the window's surface, else SDL's software
// renderer. Returns nullptr, with the reason in whyNot, when there is none.
std::unique_ptr<PicturePresenter> openPicturePresenter(SDL_Window* window, bool vsync, std::string& whyNot);

}  // namespace aw
