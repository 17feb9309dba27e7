#pragma once
// The sharp picture in a Wayland window drawn by the CPU. SDL's Wayland driver has no window
// surface of its own: SDL_GetWindowSurface goes through its OpenGL renderer, which without a GPU
// is Mesa's llvmpipe and costs a frame's time to present. This presenter draws the picture in
// memory as the window surface does (only what changed), copies what each shared-memory buffer
// lacks into a free one, and hands it to the compositor on the window's own wl_surface.
#include <memory>
#include <string>
#include <vector>

#include "display/FrameView.h"
#include "host/picture/ChangedRegions.h"
#include "host/picture/PictureSampling.h"
#include "host/picture/PictureScaler.h"
#include "host/sdl/PicturePresenter.h"

namespace aw {

class WaylandPresenter : public PicturePresenter {
public:
    // nullptr, with the reason in whyNot, for a window not on SDL's Wayland driver (or a build
    // without Wayland's client library).
    static std::unique_ptr<WaylandPresenter> open(SDL_Window* window, std::string& whyNot);
    ~WaylandPresenter() override;

    bool present(const FrameView& frame, ViewRect view, const std::string& caption, bool force,
                 HostStats& stats) override;
    void drawableSize(int& width, int& height) const override;
    std::string name() const override { return "software (Wayland shared memory)"; }

    struct Connection;  // the compositor's objects and the buffers (the .cpp)

private:
    WaylandPresenter(SDL_Window* window, std::unique_ptr<Connection> connection);
    // The picture drawn into image_: whole (with the bars) or only where it changed; the rectangles
    // drawn are left in drawn_.
    std::int64_t draw(const FrameView& frame, ViewRect view, const std::string& caption, bool whole);

    SDL_Window* window_;
    std::unique_ptr<Connection> wl_;
    int width_ = 0, height_ = 0;  // image_'s size
    std::vector<std::uint32_t> image_;  // the window's picture, 0x00RRGGBB
    std::vector<PixelBox> drawn_;
    ViewRect drawnView_;
    std::string captionShown_;
    FrameWatch watch_;
    SamplingGrid grid_;
    ChangedRegions changedRegions_;
    PictureScaler scaler_;
    std::vector<std::uint32_t> rgb_;
};

}  // namespace aw
