/*
 * Draws each picture with the CPU into the window's surface and has SDL show either the whole
 * surface or just the rectangles touched. present compares the surface, view, caption and look
 * with those of the last drawing and picks a whole or a partial draw. The partial draws append to
 * rects_, which present clears beforehand and hands to SDL afterwards. A whole draw also resets
 * changedRegions_, so that later partial draws start from what is on the surface.
 */
#include "host/sdl/SurfacePresenter.h"

#include "host/pace/WallClock.h"
#include "host/picture/Caption.h"
#include "host/picture/FrameColours.h"

namespace aw {

namespace {

// The drawing code writes 32-bit words straight into the surface, so the channel masks must match
// exactly. An alpha mask is not looked at.
bool isRgbWords(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
}

// The pitch is in bytes and x in pixels, so the row is added before the cast and x after it. With
// a pitch of 2560, pixel (3, 2) lies 5120 + 12 = 5132 bytes in.
std::uint32_t* pixelAt(SDL_Surface* surface, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch) + x;
}

}  // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::open(SDL_Window* window, std::string& whyNot) {
    // Straight to the window's pixels, not through an OpenGL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL reads the hint when it first makes the window's surface, so the hint has to be set
    // before this call.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    if (!isRgbWords(surface)) {
        whyNot = std::string("the window's surface is ") + SDL_GetPixelFormatName(surface->format->format);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<SurfacePresenter>(new SurfacePresenter(window));
}

void SurfacePresenter::drawableSize(int& width, int& height) const { SDL_GetWindowSizeInPixels(window_, &width, &height); }

std::string SurfacePresenter::name() const {
    return crtLook_ ? std::string("window surface, CRT look on the CPU (") + crtCpuPathName(crt_.path()) + ")"
                    : "window surface";
}

// Null turns the look off. Where the change switches present between sharp and CRT drawing, its
// comparison with drawnCrt_ forces a whole redraw.
void SurfacePresenter::showCrtLook(const LookChoice* look) {
    if (look) crtLook_ = *look;
    else crtLook_.reset();
}

// Asked for again at every present, because resizing the window invalidates the surface SDL gave
// before. The format is checked each time too.
SDL_Surface* SurfacePresenter::surface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    return surface && isRgbWords(surface) ? surface : nullptr;
}

void SurfacePresenter::drawWhole(SDL_Surface* surface, const FrameView& frame, ViewRect view, const std::string& caption) {
    // The bars around the view.
    const SDL_Rect bars[4] = {{0, 0, surface->w, view.y},
                              {0, view.y + view.h, surface->w, surface->h - view.y - view.h},
                              {0, view.y, view.x, view.h},
                              {view.x + view.w, view.y, surface->w - view.x - view.w, view.h}};
    // On a 1000 x 700 surface with an 800 x 600 view at (100, 50), the top and bottom bars are
    // 1000 x 50 and the side bars 100 x 600. A view that reaches an edge leaves an empty bar
    // there, which is skipped.
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, 0);
    }
    std::uint32_t* origin = pixelAt(surface, view.x, view.y);
    if (caption.empty()) {
        // Without a caption the palette lookup and the scaling happen in one pass, with no RGB
        // copy of the picture in between.
        grid_.prepare(frame.width, frame.height, view.w, view.h);
        renderScaled(grid_, frame.pixels, rgbPixels(frame), reinterpret_cast<std::uint8_t*>(origin), surface->pitch);
    } else {
        // The caption is drawn at the picture's own size and scaled with it.
        rgb_.resize(frame.pixelCount());
        renderRgb(frame, rgb_.data());
        drawCaption(rgb_.data(), frame.width, frame.height, frame.width, caption);
        scaler_.scale(rgb_.data(), frame.width, frame.height, origin, view.w, view.h, surface->pitch);
    }
}

// Returns the number of view pixels drawn, which present reports to the stats.
std::int64_t SurfacePresenter::drawChanges(SDL_Surface* surface, const FrameView& frame, ViewRect view) {
    grid_.prepare(frame.width, frame.height, view.w, view.h);
    const PixelTable<4> colours = rgbPixels(frame);
    std::int64_t drawn = 0;
    for (const PixelBox& changed : changedRegions_.take(frame)) {
        // In whole blocks of the column picking, which then picks none one by one.
        const PixelBox box = grid_.outputBox(changed, 16);
        if (box.empty()) continue;  // a picture shrunk to fewer pixels shows none of these
        // The box is measured from the view's corner, so the view's offset is added to reach the
        // surface. renderScaled gets the address of the box's own corner, not the view's.
        auto* at = reinterpret_cast<std::uint8_t*>(pixelAt(surface, view.x + box.columns.first, view.y + box.rows.first));
        renderScaled(grid_, frame.pixels, colours, at, surface->pitch, box);
        rects_.push_back({view.x + box.columns.first, view.y + box.rows.first, box.columns.size(), box.rows.size()});
        // Widened before multiplying, so the product is computed in 64 bits.
        drawn += static_cast<std::int64_t>(box.columns.size()) * box.rows.size();
    }
    return drawn;
}

void SurfacePresenter::drawCrt(SDL_Surface* surface, const FrameView& frame, ViewRect view, bool whole,
                               HostStats& stats) {
    const std::int64_t before = wallNow();
    std::uint32_t* origin = pixelAt(surface, view.x, view.y);
    if (whole) {
        // The CRT code takes its row length in pixels, hence the pitch divided by 4, where
        // renderScaled takes bytes.
        crt_.draw(frame, *crtLook_, view.w, view.h, origin, surface->pitch / 4);
    } else {
        // Only what the changes reach, in the picture and in its glow.
        crtChanged_.clear();
        for (const PixelBox& box : changedRegions_.take(frame)) {
            crtChanged_.push_back({box.columns.first, box.rows.first, box.columns.end, box.rows.end});
        }
        crt_.redraw(frame, *crtLook_, view.w, view.h, origin, surface->pitch / 4, crtChanged_, crtDrawn_);
        // The box ends are exclusive: columns 16 to 48 in a view at x = 100 become a rectangle at
        // 116, 32 wide.
        for (const CrtBox& box : crtDrawn_) rects_.push_back({view.x + box.x0, view.y + box.y0, box.x1 - box.x0, box.y1 - box.y0});
    }
    // The time covers the drawing alone; present sends the result to the display afterwards.
    stats.crtFrameDrawn(wallNow() - before, view.w, view.h);
}

// Returns true when the picture was drawn, and false when there is no usable surface or nothing
// new to show. On false the record of the last drawing stays as it was.
bool SurfacePresenter::present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                               HostStats& stats) {
    // The local variable hides the method of the same name, so this-> is needed.
    SDL_Surface* surface = this->surface();
    if (!surface) return false;
    // A chosen look that does not fit the view's height gives way to the sharp picture.
    const bool crt = crtLook_ && crtFits(view.h, frame.height);
    // Anything but a new picture on the same surface in the same way draws the view whole, and so
    // does every sharp picture with a caption (the CRT look shows none).
    const bool redraw = force || surface != drawnOn_ || surface->w != drawnW_ || surface->h != drawnH_ ||
                        view != drawnView_ || crt != drawnCrt_ || caption != captionShown_;
    if (!redraw && !watch_.isNew(frame)) return false;
    const bool whole = redraw || (!crt && !caption.empty());
    rects_.clear();
    const std::int64_t before = wallNow();
    const std::int64_t viewPixels = static_cast<std::int64_t>(view.w) * view.h;
    if (whole) {
        if (crt) {
            drawWhole(surface, frame, view, "");  // the bars
            // Must follow drawWhole, which also fills the view with the sharp picture that this
            // overwrites.
            drawCrt(surface, frame, view, true, stats);
        } else {
            drawWhole(surface, frame, view, caption);
            stats.pictureUploaded(wallNow() - before, viewPixels, viewPixels);
        }
        // The changes are counted from this picture on.
        changedRegions_.forget();
        // The regions returned are dropped, since the whole view has just been drawn.
        changedRegions_.take(frame);
        SDL_UpdateWindowSurface(window_);
    } else if (crt) {
        drawCrt(surface, frame, view, false, stats);
        // A new frame may leave no rectangle to send; it still counts as presented.
        if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    } else {
        const std::int64_t drawn = drawChanges(surface, frame, view);
        stats.pictureUploaded(wallNow() - before, drawn, viewPixels);
        if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
    }
    watch_.saw(frame);
    drawnOn_ = surface;
    // The size is kept beside the pointer because a new surface can turn up at a freed one's
    // address.
    drawnW_ = surface->w, drawnH_ = surface->h;
    drawnView_ = view;
    drawnCrt_ = crt;
    captionShown_ = caption;
    return true;
}

}  // namespace aw
