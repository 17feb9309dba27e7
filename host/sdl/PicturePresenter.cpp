#include "host/sdl/PicturePresenter.h"

#include "host/sdl/RendererPresenter.h"
#include "host/sdl/SurfacePresenter.h"
#include "host/sdl/WaylandPresenter.h"
#include "host/sdl/X11Quirks.h"

namespace aw {

std::unique_ptr<PicturePresenter> openPicturePresenter(SDL_Window* window, bool vsync, std::string& whyNot) {
    // A renderer the user chose with SDL_RENDER_DRIVER is left to SDL.
    const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (chosen || gpuDrawsFor(window)) {
        if (auto renderer = RendererPresenter::open(window, vsync, true, whyNot)) return renderer;
    }
    // Where the CPU draws, the window's own surface takes only what changed; SDL's software
    // renderer would copy and clear all of it every frame.
    // (Under Wayland SDL has no surface but through OpenGL: the presenter hands the compositor the
    // window's pixels itself.)
    if (auto shared = WaylandPresenter::open(window, whyNot)) return shared;
    if (auto surface = SurfacePresenter::open(window, whyNot)) return surface;
    return RendererPresenter::open(window, vsync, false, whyNot);
}

}  // namespace aw
