#pragma once
// The CRT look drawn on the CPU, for a window whose OpenGL is a software rasteriser (llvmpipe and
// the like spend several times as long on the shader). The same formulas as CrtShader.glsl, the
// same settings and the same picture, each channel within a level or two of the shader's: the
// glow's quarter-size picture first (kept at 8 bits a channel, as the shader's texture is), then
// row by row the beam's colour, scanline, mask, brightness normalisation, glow and corner shading,
// in vectors of floats (CrtRowKernel). What stays fixed for a size (which source pixel each output
// pixel shows, where it sits in its line, its glow weights) is worked out once for that size.
// The tube's curvature is not drawn here: a look with curvature keeps the shader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "display/FrameView.h"
#include "host/crt/CrtLook.h"
#include "host/crt/CrtRowKernel.h"

namespace aw {

// A rectangle, columns x0 to x1 - 1 and rows y0 to y1 - 1.
struct CrtBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class CrtCpuLook {
public:
    explicit CrtCpuLook(CrtCpuPath path = availableCrtCpuPaths().back()) : path_(path) {}

    // Whether this look can be drawn here (everything but curvature).
    static bool draws(const LookChoice& look);

    // Draws `frame` in the CRT look of `look` at width x height into `out`, rows `pitch` words
    // apart, as 0x00RRGGBB words.
    void draw(const FrameView& frame, const LookChoice& look, int width, int height, std::uint32_t* out,
              std::ptrdiff_t pitch);
    // The same where `out` holds this look's last drawing, of the picture before: only the output
    // pixels that the `changed` boxes of the picture reach (their glow's too) are drawn again, in
    // the boxes put in `drawn`. A new size or look draws it all.
    void redraw(const FrameView& frame, const LookChoice& look, int width, int height, std::uint32_t* out,
                std::ptrdiff_t pitch, std::span<const CrtBox> changed, std::vector<CrtBox>& drawn);

    CrtCpuPath path() const { return path_; }

private:
    // The tables of one pair of sizes.
    void prepare(int sourceWidth, int sourceHeight, int width, int height);
    // The glow's rows that source rows firstRow to endRow - 1 reach.
    void glowRowsReached(int firstRow, int endRow, int& firstGlowRow, int& lastGlowRow) const;
    // The glow's picture where the source rows marked in changedRows_ reach it, those rows then
    // widened to the output's columns, times `share` * 255.
    void makeGlow(const FrameView& frame, float share);
    // The look's values and the tables that follow from them and the palette.
    void settle(const FrameView& frame, const LookChoice& look);
    // The output pixels of `box`.
    void shade(const FrameView& frame, CrtBox box, std::uint32_t* out, std::ptrdiff_t pitch);
    float* plane(std::vector<float>& planes, int index) { return planes.data() + static_cast<std::size_t>(index) * padded_; }

    CrtCpuPath path_;
    int sw_ = 0, sh_ = 0, ow_ = 0, oh_ = 0;
    int padded_ = 0;           // the output's width, rounded up to whole vectors
    int glowW_ = 0, glowH_ = 0;
    std::vector<int> columns_, rows_;          // the source pixel under each output column and row
    std::vector<float> atX_, atY_;             // each output pixel's centre, in source pixels
    std::vector<float> inGap_;                 // each row's share in a scanline gap
    std::vector<int> glowColumn_, glowRow_;    // the glow texel left of and above each output pixel
    std::vector<float> glowRight_, glowBelow_; // the weights of the next ones
    std::vector<float> softWeight_;            // softness (per frame: it depends on the setting)
    std::vector<int> neighbour_;
    std::vector<float> masks_;                 // 4 rows of the slot pattern x 3 channels
    std::vector<float> colour_;                // the beam's colour and its neighbour's, 6 planes
    std::vector<float> rowColours_;            // a source row's colours, for the glow
    std::vector<float> summed_;                // the glow's reads across, each source row's
    std::vector<float> glowPicture_;           // glowW_ x glowH_ x 3
    std::vector<float> glowRows_;              // glowH_ rows x 3 planes, widened
    std::vector<float> cornerColumns_;
    std::array<float, 16 * 3> colours_{};
    std::vector<char> changedRows_, glowChanged_;   // source rows and glow rows to make again
    std::vector<CrtBox> boxes_;                     // the changes, within the picture
    std::vector<std::pair<int, int>> rowSpans_;     // each output row's columns to draw again
    float s_ = 0, glow_ = 0, softness_ = 0, corners_ = 0, scanMean_ = 1, maskMean_ = 1;
    bool slots_ = false;
    // What was drawn last, for redraw().
    bool drawn_ = false;
    std::array<std::optional<double>, kCrtParameters.size()> drawnLook_{};
    bool drawnSoft_ = false;
};

}  // namespace aw
