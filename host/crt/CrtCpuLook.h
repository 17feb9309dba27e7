#pragma once
// The CRT look drawn on the CPU, for a window whose OpenGL is a software rasteriser (llvmpipe and
// the like spend several times as long on the shader). The same formulas as CrtShader.glsl, the
// same settings and the same picture, each channel within a level or two of the shader's: the
// glow's quarter-size picture first (kept at 8 bits a channel, as the shader's texture is), then
// row by row the beam's colour, scanline, mask, brightness normalisation, glow and corner shading,
// in vectors of floats (CrtRowKernel). What stays fixed for a size (which source pixel each output
// pixel shows, where it sits in its line, its glow weights) is worked out once for that size.
// The tube's curvature is not drawn here: a look with curvature keeps the shader.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/FrameView.h"
#include "host/crt/CrtLook.h"
#include "host/crt/CrtRowKernel.h"

namespace aw {

class CrtCpuLook {
public:
    explicit CrtCpuLook(CrtCpuPath path = availableCrtCpuPaths().back()) : path_(path) {}

    // Whether this look can be drawn here (everything but curvature).
    static bool draws(const LookChoice& look);

    // Draws `frame` in the CRT look of `look` at width x height into `out`, rows `pitch` words
    // apart, as 0x00RRGGBB words.
    void draw(const FrameView& frame, const LookChoice& look, int width, int height, std::uint32_t* out,
              std::ptrdiff_t pitch);

    CrtCpuPath path() const { return path_; }

private:
    // The tables of one pair of sizes.
    void prepare(int sourceWidth, int sourceHeight, int width, int height);
    // The glow's picture, then each of its rows widened to the output's columns, times `share` * 255.
    void makeGlow(const FrameView& frame, float share);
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
};

}  // namespace aw
