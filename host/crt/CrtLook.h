#pragma once
// How the window and the page present the picture: sharp, or the CRT look drawn over the same
// picture by one shader (host/crt/CrtShader.glsl). The look is presentation only: the colours
// and geometry are the show's, and snapshots, recordings and headless runs stay sharp.
#include <array>
#include <optional>
#include <string>

namespace aw {

// One setting of the CRT look: its name (--look-set NAME=VALUE), its range, its value in the two
// presets, and the shader's #define that compiles its part in while the value is above the low
// end of its range (none: always compiled). The shader's uniform is "look_" and the name with '-'
// as '_'.
struct CrtParameter {
    const char* name;
    double low, high;
    bool whole;
    double crt, crtSoft;
    const char* feature;
};

inline constexpr std::array<CrtParameter, 7> kCrtParameters = {{
    {"scanlines", 0, 1, false, 0.6, 0.35, nullptr},     // depth of the gap at the foot of every source line
    {"mask", 0, 1, false, 0.3, 0.15, nullptr},          // depth of the phosphor mask
    {"mask-type", 1, 2, true, 1, 2, "SLOT_MASK"},       // 1: aperture grille, 2: slot mask
    {"glow", 0, 1, false, 0.15, 0.3, "GLOW"},           // share of the glow around bright areas
    {"softness", 0, 1, false, 0, 0.6, "SOFTNESS"},      // blend between neighbouring pixels, in source pixels
    {"curvature", 0, 0.5, false, 0, 0, "CURVATURE"},    // bend of the tube's face
    {"corners", 0, 1, false, 0, 0, "CORNERS"},          // shading towards the corners
}};

// The look chosen on the command line or in the page's address, and the one the switch (Alt+C,
// the page's control) goes to.
struct LookChoice {
    bool crt = false;       // the look at start
    bool soft = false;      // the CRT preset: crt or crt-soft
    std::array<std::optional<double>, kCrtParameters.size()> set{};  // --look-set values

    double value(std::size_t parameter) const {
        const CrtParameter& p = kCrtParameters[parameter];
        return set[parameter].value_or(soft ? p.crtSoft : p.crt);
    }
};

// --look NAME (sharp, crt, crt-soft) and --look-set NAME=VALUE; each returns an empty string, or
// what is wrong.
std::string chooseLook(LookChoice& look, const std::string& name);
std::string setLookParameter(LookChoice& look, const std::string& nameValue);

// The shader's uniform for a parameter: "look_mask_type" for mask-type.
std::string crtUniformName(const CrtParameter& parameter);

// Fewer output rows than this per source line and the scanlines cannot be drawn evenly: the
// picture is then shown sharp.
constexpr int kCrtMinRowsPerLine = 2;
inline bool crtFits(int viewHeight, int sourceLines) { return viewHeight >= kCrtMinRowsPerLine * sourceLines; }

// The shader's source (every program; see the file's head).
const char* crtShaderSource();

// The #define lines that make one program of the shader: "SHARP", "GLOW_PASS", or the CRT look
// with the features of `look` that are on.
std::string crtSharpDefines();
std::string crtGlowPassDefines();
std::string crtLookDefines(const LookChoice& look);
// Whether the CRT look of `look` draws the glow (its picture comes from the GLOW_PASS program).
bool crtHasGlow(const LookChoice& look);
// The glow's picture is a quarter of the screen's size each way.
constexpr int kCrtGlowDivisor = 4;

}  // namespace aw
