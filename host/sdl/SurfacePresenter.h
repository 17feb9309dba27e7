#pragma once
// The window's picture drawn by the CPU straight into the window's own surface, where no GPU
// draws for the window (Xvfb, a remote display): the parts of the picture that changed are
// converted through the palette at the size they are shown, by the pixel-centre rule, and only
// their rectangles are sent to the display (SDL_UpdateWindowSurfaceRects). Nothing else is copied
// or cleared; the bars around the view are painted when the view is drawn whole. The same surface
// takes the CRT look drawn on the CPU (CrtCpuLook) when the window's OpenGL would only be a
// software rasteriser.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/crt/CrtCpuLook.h"
#include "host/picture/ChangedRegions.h"
#include "host/picture/PictureSampling.h"
#include "host/picture/PictureScaler.h"
#include "host/sdl/PicturePresenter.h"

namespace aw {

class SurfacePresenter : public PicturePresenter {
public:
    // Returns nullptr, with the reason in whyNot, when the window has no surface of 32-bit
    // 0x00RRGGBB pixels.
    static std::unique_ptr<SurfacePresenter> open(SDL_Window* window, std::string& whyNot);

    bool present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                 HostStats& stats) override;
    void drawableSize(int& width, int& height) const override;
    std::string name() const override;

    bool drawsCrtLook(const LookChoice& look) const override { return CrtCpuLook::draws(look); }
    void showCrtLook(const LookChoice* look) override;

private:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
    // The surface, or nullptr when it is not one of 0x00RRGGBB words.
    SDL_Surface* surface();
    // The view drawn whole, with the bars around it.
    void drawWhole(SDL_Surface* surface, const FrameView& frame, ViewRect view, const std::string& caption);
    // The changed parts of the view; their rectangles in rects_.
    std::int64_t drawChanges(SDL_Surface* surface, const FrameView& frame, ViewRect view);
    // The CRT look, whole or where the picture changed; the rectangles drawn in rects_.
    void drawCrt(SDL_Surface* surface, const FrameView& frame, ViewRect view, bool whole, HostStats& stats);

    SDL_Window* window_;
    SDL_Surface* drawnOn_ = nullptr;  // the surface (and size) the picture was last drawn on
    int drawnW_ = 0, drawnH_ = 0;
    ViewRect drawnView_;
    bool drawnCrt_ = false;
    std::string captionShown_;
    FrameWatch watch_;
    SamplingGrid grid_;
    ChangedRegions changedRegions_;
    PictureScaler scaler_;
    std::vector<std::uint32_t> rgb_;
    std::vector<SDL_Rect> rects_;
    std::optional<LookChoice> crtLook_;
    CrtCpuLook crt_;
    std::vector<CrtBox> crtChanged_, crtDrawn_;
};

}  // namespace aw
