#pragma once
// One output row of the CRT look drawn on the CPU, from planes of floats the caller prepared for
// it (CrtCpuLook): the beam's colour at every column, the mask for the row, the glow's two rows
// around it. The row's formulas are the shader's (CrtShader.glsl), lane by lane; the kernel is
// compiled once for every vector path and the fastest the processor runs is taken.
#include <cstdint>
#include <span>

namespace aw {

struct CrtRow {
    int width = 0;                              // output columns; every plane holds them, padded to 8
    const float* colour[3] = {};                // the source pixel under each column, 0-1
    const float* neighbour[3] = {};             // softness: the neighbour it blends with (null: none)
    const float* softWeight = nullptr;          // softness: the neighbour's weight at each column
    const float* mask[3] = {};                  // the mask over its mean, this row's
    float scan = 1;                             // the scanline over its mean, this row's
    float peakLess1 = 0;                        // the brightest a flat area may become, less 1
    float keep = 255;                           // what is left of the beam beside the glow, times 255
    const float* glow[2][3] = {};               // the glow's rows above and below, times glow * 255 (null: none)
    float glowBelow = 0;                        // the lower row's weight
    const float* cornerColumn = nullptr;        // corner shading at each column (null: none)
    float cornerRow = 1;                        // and this row's
    std::uint32_t* out = nullptr;               // 0x00RRGGBB words
};

enum class CrtCpuPath { portable, avx2 };

// The paths this processor runs, portable first and the fastest last.
std::span<const CrtCpuPath> availableCrtCpuPaths();
const char* crtCpuPathName(CrtCpuPath path);

void shadeCrtRow(CrtCpuPath path, const CrtRow& row);

}  // namespace aw
