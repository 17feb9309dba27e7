/*
 * Turns look names and NAME=VALUE texts into a LookChoice, and a LookChoice into the #define lines
 * that select the shader's parts. The two setters return their error as text and leave the choice
 * as it was when they fail. Set values are kept apart from the presets, so a value holds whichever
 * preset is chosen before or after it.
 */
#include "host/crt/CrtLook.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CrtShaderSource.h"  // generated from CrtShader.glsl

namespace aw {

std::string chooseLook(LookChoice& look, const std::string& name) {
    if (name != "sharp" && name != "crt" && name != "crt-soft") return "expected sharp, crt or crt-soft";
    // Sharp keeps the preset that the switch goes to.
    look.crt = name != "sharp";
    if (look.crt) look.soft = name == "crt-soft";
    return "";
}

std::string setLookParameter(LookChoice& look, const std::string& nameValue) {
    const std::size_t eq = nameValue.find('=');
    // Without '=' this takes the whole text, so a known name alone gets the hint below.
    const std::string name = nameValue.substr(0, eq);
    for (std::size_t i = 0; i < kCrtParameters.size(); ++i) {
        const CrtParameter& p = kCrtParameters[i];
        if (name != p.name) continue;
        if (eq == std::string::npos) return "expected " + name + "=VALUE";
        const std::string text = nameValue.substr(eq + 1);
        char* end = nullptr;
        errno = 0;
        const double v = text.empty() ? NAN : std::strtod(text.c_str(), &end);
        // The empty text is tested before *end, as `end` is still null then. The negated range
        // test makes NaN fail too; mask-type=1.5 is in range but differs from its floor, 1.
        if (text.empty() || errno != 0 || *end != '\0' || !(v >= p.low && v <= p.high) || (p.whole && v != std::floor(v))) {
            char range[64];
            std::snprintf(range, sizeof range, p.whole ? "%g or %g" : "%g to %g", p.low, p.high);
            return name + " takes " + range;
        }
        look.set[i] = v;
        return "";
    }
    std::string names;
    for (const CrtParameter& p : kCrtParameters) names += (names.empty() ? "" : ", ") + std::string(p.name);
    return "unknown setting \"" + name + "\" (expected " + names + ")";
}

std::string crtUniformName(const CrtParameter& parameter) {
    std::string name = std::string("look_") + parameter.name;
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

const char* crtShaderSource() { return kCrtShaderSource; }

std::string crtSharpDefines() { return "#define SHARP\n"; }

std::string crtGlowPassDefines() { return "#define GLOW_PASS\n"; }

std::string crtLookDefines(const LookChoice& look) {
    std::string defines = "#define CRT\n";
    for (std::size_t i = 0; i < kCrtParameters.size(); ++i) {
        const CrtParameter& p = kCrtParameters[i];
        // Strictly above: mask-type 1 leaves SLOT_MASK out, 2 defines it.
        if (p.feature && look.value(i) > p.low) defines += std::string("#define ") + p.feature + "\n";
    }
    return defines;
}

bool crtHasGlow(const LookChoice& look) { return crtLookDefines(look).find("#define GLOW\n") != std::string::npos; }

}  // namespace aw
