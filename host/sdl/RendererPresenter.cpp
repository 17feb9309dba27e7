#include "host/sdl/RendererPresenter.h"

#include "host/pace/WallClock.h"
#include "host/picture/Caption.h"
#include "host/picture/FrameColours.h"
#include "host/run/ExitStatus.h"

namespace aw {

std::unique_ptr<RendererPresenter> RendererPresenter::open(SDL_Window* window, bool vsync, bool accelerated,
                                                           std::string& whyNot) {
    SDL_Renderer* renderer = nullptr;
    if (accelerated) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    }
    if (!renderer) {
        // Straight to the window's pixels, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<RendererPresenter>(new RendererPresenter(renderer));
}

RendererPresenter::RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    cpuScaling_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

RendererPresenter::~RendererPresenter() {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::drawableSize(int& width, int& height) const {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
}

std::string RendererPresenter::name() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown";
}

bool RendererPresenter::upload(const FrameView& frame, int width, int height, const std::string& caption,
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

bool RendererPresenter::present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                                HostStats& stats) {
    // A GPU scales the picture itself; on the CPU the texture is made at the size it is shown.
    const int width = cpuScaling_ ? view.w : frame.width;
    const int height = cpuScaling_ ? view.h : frame.height;
    // A new picture, or a texture of another size (the window or the mode changed), is uploaded.
    const bool changed = watch_.isNew(frame) || width != textureWidth_ || height != textureHeight_ ||
                         caption != captionShown_;
    if (!changed && !force) return false;
    if (changed) {
        const std::int64_t before = wallNow();
        std::int64_t drawn = 0;
        if (!upload(frame, width, height, caption, drawn)) return false;
        stats.pictureUploaded(wallNow() - before, drawn, static_cast<std::int64_t>(width) * height);
        watch_.saw(frame);
        captionShown_ = caption;
    }
    const SDL_Rect dst{view.x, view.y, view.w, view.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace aw
