#pragma once
// The window's sharp picture through SDL's renderer: the picture converted through the palette
// registers into a streaming texture (only the parts that changed since the texture was drawn),
// and scaled by nearest sampling into the view. A renderer on the GPU scales the texture itself;
// SDL's software renderer (chosen by SDL_RENDER_DRIVER, or where the window has no surface of its
// own to draw in) gets a texture made at the size it is shown, scaled on the CPU by the same
// pixel-centre rule. The CRT look draws through OpenGL instead (CrtPresenter).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/FrameView.h"
#include "host/pace/HostStats.h"
#include "host/picture/ChangedRegions.h"
#include "host/picture/PictureSampling.h"
#include "host/picture/PictureScaler.h"
#include "host/sdl/PicturePresenter.h"
#include "host/sdl/WindowGeometry.h"

namespace aw {

class RendererPresenter : public PicturePresenter {
public:
    // A renderer for the window: the GPU's (or the one SDL_RENDER_DRIVER names) when `accelerated`,
    // else SDL's software renderer. Returns nullptr, with the reason in whyNot, when there is none.
    static std::unique_ptr<RendererPresenter> open(SDL_Window* window, bool vsync, bool accelerated,
                                                   std::string& whyNot);
    ~RendererPresenter() override;
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    // The uploads are counted in `stats`.
    bool present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                 HostStats& stats) override;
    void drawableSize(int& width, int& height) const override;
    // The renderer's name ("opengl", "software", ...).
    std::string name() const override;

private:
    explicit RendererPresenter(SDL_Renderer* renderer);
    // Converts the picture through the palette into the texture, made width x height: the parts
    // that changed since the texture was drawn (pixelsDrawn of the texture's, none when nothing did).
    bool upload(const FrameView& frame, int width, int height, const std::string& caption, std::int64_t& pixelsDrawn);

    SDL_Renderer* renderer_;
    bool cpuScaling_;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    SamplingGrid grid_;              // the texture's size from the picture's
    ChangedRegions changedRegions_;  // the picture the texture shows
    PictureScaler scaler_;           // a captioned picture, drawn before it is scaled
    FrameWatch watch_;
    std::string captionShown_;
    std::vector<std::uint32_t> rgb_;
};

}  // namespace aw
