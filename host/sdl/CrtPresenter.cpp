/*
 * Draws frames in a window through OpenGL, with one shader source built into several programs by
 * different #define lines. open() makes the context, and build() loads the functions, builds the
 * sharp program and sets up the buffer, textures and framebuffer. After that draw() uploads the
 * frame if needed, refreshes the glow picture when it is wanted and stale, and draws the view;
 * show() swaps it onto the screen. The picture stays bound to texture unit 0 and the glow to unit
 * 1, with unit 0 left active between calls, because the uploads count on it.
 */
#include "host/sdl/CrtPresenter.h"

#include <SDL_opengles2.h>

#include <cstring>

#include "host/picture/FrameColours.h"
#include "host/run/ExitStatus.h"

namespace aw {

// The OpenGL functions the presenter calls, taken from the context (none is linked in).
#define AW_CRT_GL_FUNCTIONS(X)                                                                              \
    X(glActiveTexture) X(glAttachShader) X(glBindAttribLocation) X(glBindBuffer) X(glBindFramebuffer)       \
    X(glBindTexture) X(glBufferData) X(glCheckFramebufferStatus) X(glClear) X(glClearColor)                 \
    X(glCompileShader) X(glCreateProgram) X(glCreateShader) X(glDeleteBuffers) X(glDeleteFramebuffers)      \
    X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures) X(glDisable) X(glDrawArrays)                   \
    X(glEnableVertexAttribArray) X(glFinish) X(glFramebufferTexture2D) X(glGenBuffers) X(glGenFramebuffers) \
    X(glGenTextures) X(glGetProgramInfoLog) X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv)        \
    X(glGetString) X(glGetUniformLocation) X(glLinkProgram) X(glPixelStorei) X(glShaderSource)              \
    X(glTexImage2D) X(glTexParameteri) X(glTexSubImage2D) X(glUniform1f) X(glUniform1i) X(glUniform2f)      \
    X(glUseProgram) X(glVertexAttribPointer) X(glViewport)

// One pointer for each name in the list above. decltype only reads the type from the header's
// prototype, so the linker needs no symbol; a name added to the list is declared here and loaded
// in build().
struct CrtGl {
#define AW_DECLARE(name) decltype(&::name) name = nullptr;
    AW_CRT_GL_FUNCTIONS(AW_DECLARE)
#undef AW_DECLARE
};

// One program of the shader and the places of its uniforms (-1 where it has none).
struct CrtPresenter::Program {
    GLuint id = 0;
    GLint sourceSize = -1, viewOrigin = -1, viewSize = -1;
    // In the order of kCrtParameters, so that one index serves the parameter, its place here and
    // its value in a LookChoice.
    GLint parameters[kCrtParameters.size()] = {};
};

namespace {

// Every program gets its corner input at this same place, so the vertex set-up done once in
// build() serves them all.
constexpr GLuint kCornerAttribute = 0;
constexpr GLint kPictureUnit = 0, kGlowUnit = 1;

// A texture the shader reads with linear filtering, clamped at its edges.
void setUpTexture(const CrtGl& gl, GLuint texture) {
    // Binds to whichever unit is active, so the caller picks the unit first, and the texture stays
    // bound there. The filter must be set: OpenGL's default for shrinking reads mipmaps, and a
    // texture without them would count as incomplete.
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

std::unique_ptr<CrtPresenter> CrtPresenter::open(SDL_Window* window, bool vsync, std::string& whyNot) {
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        whyNot = SDL_GetError();
        return nullptr;
    }
    // From here the presenter owns the context, so a failed build() deletes it through the
    // destructor.
    auto presenter = std::unique_ptr<CrtPresenter>(new CrtPresenter(window, context));
    if (!presenter->build(whyNot)) return nullptr;
    // Vsync paces the presents where the display offers it (not at --speed max).
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    return presenter;
}

CrtPresenter::CrtPresenter(SDL_Window* window, SDL_GLContext context)
    : window_(window), context_(context), gl_(std::make_unique<CrtGl>()) {}

// The window belongs to the caller and must outlive the presenter, since the context is made
// current on it here before its objects are deleted.
CrtPresenter::~CrtPresenter() {
    const CrtGl& gl = *gl_;
    if (SDL_GL_MakeCurrent(window_, context_) == 0 && gl.glDeleteProgram) {
        for (const auto& [defines, program] : programs_) gl.glDeleteProgram(program->id);
        const GLuint textures[2] = {texture_, glowTexture_};
        gl.glDeleteTextures(2, textures);
        if (glowFramebuffer_) gl.glDeleteFramebuffers(1, &glowFramebuffer_);
        if (corners_) gl.glDeleteBuffers(1, &corners_);
    }
    SDL_GL_DeleteContext(context_);
}

bool CrtPresenter::build(std::string& whyNot) {
    CrtGl& gl = *gl_;
#define AW_LOAD(name)                                                            \
    gl.name = reinterpret_cast<decltype(gl.name)>(SDL_GL_GetProcAddress(#name)); \
    if (!gl.name) {                                                              \
        whyNot = "the OpenGL context lacks " #name;                              \
        return false;                                                            \
    }
    AW_CRT_GL_FUNCTIONS(AW_LOAD)
#undef AW_LOAD
    const char* version = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
    description_ = std::string(version ? version : "?") + ", " + (renderer ? renderer : "?");
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (renderer && std::strstr(renderer, software)) softwareRasteriser_ = true;
    }
    // OpenGL ES takes the shader as it is written; desktop OpenGL reads it as GLSL 1.20.
    const bool es = version && std::strncmp(version, "OpenGL ES", 9) == 0;
    // A #version line must come before everything else in the source, so program() puts this
    // first. It has to be set before the first program is built.
    versionLine_ = es ? "" : "#version 120\n";
    // The sharp program is the one every window needs: building it proves the shader compiles.
    if (!program(crtSharpDefines(), whyNot)) return false;

    // The view rectangle as a strip of two triangles.
    const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    gl.glGenBuffers(1, &corners_);
    gl.glBindBuffer(GL_ARRAY_BUFFER, corners_);
    gl.glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    gl.glEnableVertexAttribArray(kCornerAttribute);
    // Two floats a corner, tightly packed. The attribute remembers the buffer bound now, so draws
    // need not bind it again.
    gl.glVertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // Linear filtering serves both the glow and the sharp picture: the shader reads a pixel's own
    // colour at its texel's centre, where no neighbour weighs in.
    GLuint textures[2] = {};
    gl.glGenTextures(2, textures);
    texture_ = textures[0];
    glowTexture_ = textures[1];
    // The glow's unit is set up first so that the picture's unit is the active one at the end.
    gl.glActiveTexture(GL_TEXTURE0 + kGlowUnit);
    setUpTexture(gl, glowTexture_);
    gl.glActiveTexture(GL_TEXTURE0 + kPictureUnit);
    setUpTexture(gl, texture_);
    gl.glGenFramebuffers(1, &glowFramebuffer_);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_DEPTH_TEST);
    return true;
}

// Programs are kept by their exact #define text, so a look with other defines gets its own
// program. The pointer stays good while the presenter lives, because the map holds each program on
// the heap and none is removed.
const CrtPresenter::Program* CrtPresenter::program(const std::string& defines, std::string& whyNot) {
    if (auto found = programs_.find(defines); found != programs_.end()) return found->second.get();
    const CrtGl& gl = *gl_;
    GLuint shaders[2] = {};
    const GLenum stages[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const std::string heads[2] = {"#define VERTEX\n", defines};
    for (int i = 0; i < 2; ++i) {
        // The #line makes the compiler's messages count from the shader's own text, not from the
        // lines put before it.
        const std::string source = versionLine_ + heads[i] + "#line 1\n" + crtShaderSource();
        const char* text = source.c_str();
        shaders[i] = gl.glCreateShader(stages[i]);
        gl.glShaderSource(shaders[i], 1, &text, nullptr);
        gl.glCompileShader(shaders[i]);
        GLint ok = 0;
        gl.glGetShaderiv(shaders[i], GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.glGetShaderInfoLog(shaders[i], sizeof log, nullptr, log);
            whyNot = std::string("the CRT shader does not compile: ") + log;
            return nullptr;
        }
    }
    auto made = std::make_unique<Program>();
    made->id = gl.glCreateProgram();
    for (GLuint shader : shaders) gl.glAttachShader(made->id, shader);
    // This takes effect only at the link, so it must come before it.
    gl.glBindAttribLocation(made->id, kCornerAttribute, "corner");
    gl.glLinkProgram(made->id);
    // Shaders still attached are only marked here; OpenGL frees them when the program is deleted.
    for (GLuint shader : shaders) gl.glDeleteShader(shader);
    GLint linked = 0;
    gl.glGetProgramiv(made->id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        gl.glGetProgramInfoLog(made->id, sizeof log, nullptr, log);
        whyNot = std::string("the CRT shader does not link: ") + log;
        gl.glDeleteProgram(made->id);
        return nullptr;
    }
    // glUniform calls act on the program in use. The texture units never change, and a program
    // keeps its uniform values, so they are set just once.
    gl.glUseProgram(made->id);
    gl.glUniform1i(gl.glGetUniformLocation(made->id, "picture"), kPictureUnit);
    gl.glUniform1i(gl.glGetUniformLocation(made->id, "glowPicture"), kGlowUnit);
    // A uniform the program does not use gives -1, which glUniform calls ignore, so use() can set
    // them all without asking.
    made->sourceSize = gl.glGetUniformLocation(made->id, "sourceSize");
    made->viewOrigin = gl.glGetUniformLocation(made->id, "viewOrigin");
    made->viewSize = gl.glGetUniformLocation(made->id, "viewSize");
    for (std::size_t i = 0; i < kCrtParameters.size(); ++i) {
        made->parameters[i] = gl.glGetUniformLocation(made->id, crtUniformName(kCrtParameters[i]).c_str());
    }
    // Only a linked program is kept; after a failure the next call tries to build it again.
    return programs_.emplace(defines, std::move(made)).first->second.get();
}

void CrtPresenter::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// Sets the viewport as well as the program, so each pass must call it just before drawing. The
// origin counts from the bottom left, as OpenGL does.
void CrtPresenter::use(const Program& program, const FrameView& frame, int x, int y, int w, int h,
                       const LookChoice& look) {
    const CrtGl& gl = *gl_;
    gl.glViewport(x, y, w, h);
    gl.glUseProgram(program.id);
    gl.glUniform2f(program.sourceSize, static_cast<float>(frame.width), static_cast<float>(frame.height));
    gl.glUniform2f(program.viewOrigin, static_cast<float>(x), static_cast<float>(y));
    gl.glUniform2f(program.viewSize, static_cast<float>(w), static_cast<float>(h));
    for (std::size_t i = 0; i < kCrtParameters.size(); ++i) {
        gl.glUniform1f(program.parameters[i], static_cast<float>(look.value(i)));
    }
}

void CrtPresenter::drawGlow(const FrameView& frame, const LookChoice& look) {
    const CrtGl& gl = *gl_;
    std::string whyNot;
    const Program* glow = program(crtGlowPassDefines(), whyNot);
    if (!glow) throw RunStopped{whyNot, kExitFailure};
    // Rounded up, so the last odd columns and rows still count: with a divisor of 4, a width of
    // 321 would give 81. A frame of at least one pixel never gives an empty glow.
    const int w = (frame.width + kCrtGlowDivisor - 1) / kCrtGlowDivisor;
    const int h = (frame.height + kCrtGlowDivisor - 1) / kCrtGlowDivisor;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, glowFramebuffer_);
    // The storage is made anew only when the size changes. The sizes start at 0, so the first glow
    // always comes through here and attaches the texture to the framebuffer.
    if (w != glowWidth_ || h != glowHeight_) {
        gl.glActiveTexture(GL_TEXTURE0 + kGlowUnit);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glowTexture_, 0);
        // Back to the picture's unit, or draw() would upload the next frame into the glow's
        // texture.
        gl.glActiveTexture(GL_TEXTURE0 + kPictureUnit);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            throw RunStopped{"the OpenGL context cannot draw the CRT look's glow", kExitFailure};
        }
        glowWidth_ = w;
        glowHeight_ = h;
    }
    use(*glow, frame, 0, 0, w, h, look);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Back to the window's own framebuffer, where draw() goes on.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glowStale_ = false;
}

void CrtPresenter::draw(const FrameView& frame, bool newPicture, ViewRect view, bool crt, const LookChoice& look) {
    const CrtGl& gl = *gl_;
    SDL_GL_MakeCurrent(window_, context_);
    // A frame of another size is uploaded even when it is not called new, and the first draw
    // always is, as the texture's size starts at 0. A frame of the same size reuses the texture's
    // storage.
    if (newPicture || frame.width != textureWidth_ || frame.height != textureHeight_) {
        renderRgba(frame, rgba_);
        if (frame.width != textureWidth_ || frame.height != textureHeight_) {
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frame.width, frame.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
            textureWidth_ = frame.width;
            textureHeight_ = frame.height;
        } else {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
        }
        glowStale_ = true;
    }
    std::string whyNot;
    const Program* main = program(crt ? crtLookDefines(look) : crtSharpDefines(), whyNot);
    if (!main) throw RunStopped{whyNot, kExitFailure};
    // The glow comes before the main pass, which reads it, and it leaves its own small viewport
    // and program behind for use() to replace. Frames drawn without glow leave it stale until a
    // look asks for it.
    if (crt && crtHasGlow(look) && glowStale_) drawGlow(frame, look);

    int width = 0, height = 0;
    // The height also turns the view's top-down place into OpenGL's: in a drawable 1080 high, a
    // view at y 60 and 900 high starts 1080 - 60 - 900 = 120 rows from the bottom.
    drawableSize(width, height);
    // The bars around the view are black (a view that fills the drawable leaves none).
    if (view.w != width || view.h != height) {
        gl.glViewport(0, 0, width, height);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    // OpenGL counts rows from the bottom.
    use(*main, frame, view.x, height - view.y - view.h, view.w, view.h, look);
    gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Blocks until the context has carried out all it was given, so it belongs between draw() and
// show().
void CrtPresenter::finish() { gl_->glFinish(); }

void CrtPresenter::show() { SDL_GL_SwapWindow(window_); }

}  // namespace aw
