#pragma once
// The window's picture through OpenGL: the shader of host/crt/CrtShader.glsl draws it sharp
// (each output pixel the screen pixel under its centre, as SDL's renderer shows it) or in the CRT
// look. Owns the window's OpenGL context.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "display/FrameView.h"
#include "host/crt/CrtLook.h"
#include "host/sdl/WindowGeometry.h"

namespace aw {

struct CrtGl;

class CrtPresenter {
public:
    // Makes an OpenGL context for the window (which must have been made with SDL_WINDOW_OPENGL)
    // and builds the shader. Returns nullptr, with the reason in whyNot, when it cannot.
    static std::unique_ptr<CrtPresenter> open(SDL_Window* window, bool vsync, std::string& whyNot);
    ~CrtPresenter();

    // Draws the frame into `view` of the window's drawable (black around it); newPicture uploads
    // the frame's pixels first. show() then puts it on the screen; finish() waits until the
    // drawing is done (for timing it apart from the swap).
    void draw(const FrameView& frame, bool newPicture, ViewRect view, bool crt, const LookChoice& look);
    void finish();
    void show();

    // The drawable's size in pixels.
    void drawableSize(int& width, int& height) const;
    // "OpenGL ES 3.2 Mesa 22.3.6, llvmpipe (...)".
    const std::string& description() const { return description_; }
    // Whether OpenGL is a software rasteriser (llvmpipe, softpipe, swrast), by its GL_RENDERER.
    bool softwareRasteriser() const { return softwareRasteriser_; }

private:
    struct Program;

    CrtPresenter(SDL_Window* window, SDL_GLContext context);
    bool build(std::string& whyNot);
    // The program for these #define lines, built the first time it is asked for.
    const Program* program(const std::string& defines, std::string& whyNot);
    void use(const Program& program, const FrameView& frame, int x, int y, int w, int h, const LookChoice& look);
    void drawGlow(const FrameView& frame, const LookChoice& look);

    SDL_Window* window_;
    SDL_GLContext context_;
    std::unique_ptr<CrtGl> gl_;
    std::string description_;
    std::string versionLine_;
    bool softwareRasteriser_ = false;
    std::map<std::string, std::unique_ptr<Program>> programs_;
    unsigned texture_ = 0, corners_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    unsigned glowTexture_ = 0, glowFramebuffer_ = 0;
    int glowWidth_ = 0, glowHeight_ = 0;
    bool glowStale_ = true;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace aw
