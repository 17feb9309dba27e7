/*
 * Checks how a CRT look is chosen and what the shader is built from. Command line arguments or a
 * page address are parsed into options holding a LookChoice, and bad input must raise a UsageError
 * with a useful message. The choice's values then decide which features are defined for the
 * shader, whose source must contain a matching uniform for each table entry. Tests look parameters
 * up by name, so reordering the table does not disturb them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/crt/CrtLook.h"
#include "host/options/CommandLine.h"
#include "host/options/PageAddress.h"

namespace aw {
namespace {

// An unknown name records a non-fatal failure and yields index 0, so the calling test carries on
// with the first parameter's values.
std::size_t parameterIndex(const std::string& name) {
    for (std::size_t i = 0; i < kCrtParameters.size(); ++i) {
        if (name == kCrtParameters[i].name) return i;
    }
    ADD_FAILURE() << "no parameter " << name;
    return 0;
}

TEST(CrtLook, PresetsAndSettingsFromTheCommandLine) {
    const std::size_t scanlines = parameterIndex("scanlines"), glow = parameterIndex("glow");
    EXPECT_FALSE(parseCommandLine({}).look.crt);  // sharp unless asked
    struct Case {
        std::vector<std::string> args;
        bool crt;
        double scanlines, glow;
    };
    // An expected number is the preset's unless it was set: 0.6 and 0.15 for crt, 0.35 and 0.3 for
    // crt-soft. The last row names no look, so crt stays false, yet scanlines still reads 0.6.
    const Case cases[] = {
        {{"--look", "crt"}, true, 0.6, 0.15},
        {{"--look=crt-soft"}, true, 0.35, 0.3},
        {{"--look", "sharp"}, false, 0.6, 0.15},  // the switch then goes to the crt preset
        // A setting holds over either preset, whichever comes first.
        {{"--look-set", "scanlines=0.2", "--look", "crt-soft"}, true, 0.2, 0.3},
        {{"--look", "crt-soft", "--look-set", "glow=0"}, true, 0.35, 0},
        {{"--look-set", "glow=1", "--look-set", "mask=0.5"}, false, 0.6, 1},
    };
    for (const Case& c : cases) {
        const LookChoice look = parseCommandLine(c.args).look;
        EXPECT_EQ(look.crt, c.crt) << c.args[0];
        EXPECT_DOUBLE_EQ(look.value(scanlines), c.scanlines) << c.args[0];
        EXPECT_DOUBLE_EQ(look.value(glow), c.glow) << c.args[0];
    }
    // Each is given once: the look once, each setting once.
    EXPECT_THROW(parseCommandLine({"--look", "crt-soft", "--look", "sharp"}), UsageError);
    // A repeat is refused even with another value, while two different settings are accepted, as
    // in the last case above.
    EXPECT_THROW(parseCommandLine({"--look-set", "glow=1", "--look-set", "glow=0.5"}), UsageError);
}

TEST(CrtLook, BadLooksAndSettingsAreUsageErrorsThatSayWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--look", "tv"}, "expected sharp, crt or crt-soft"},
        {{"--look"}, "needs a value"},
        {{"--look-set", "gamma=2"}, "unknown setting \"gamma\" (expected scanlines, mask, mask-type"},
        {{"--look-set", "glow"}, "expected glow=VALUE"},
        {{"--look-set", "glow="}, "glow takes 0 to 1"},
        {{"--look-set", "glow=1.5"}, "glow takes 0 to 1"},
        {{"--look-set", "glow=-0.1"}, "glow takes 0 to 1"},
        {{"--look-set", "scanlines=lots"}, "scanlines takes 0 to 1"},
        {{"--look-set", "curvature=0.6"}, "curvature takes 0 to 0.5"},
        {{"--look-set", "mask-type=1.5"}, "mask-type takes 1 or 2"},
        {{"--look-set", "mask-type=3"}, "mask-type takes 1 or 2"},
    };
    for (const Case& c : cases) {
        // The message has to be inspected, not just the exception type, hence a try block.
        // Reaching the failure line means the arguments were parsed without complaint.
        try {
            parseCommandLine(c.args);
            ADD_FAILURE() << c.args.back() << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << c.args.back() << ": " << e.what();
        }
    }
}

TEST(CrtLook, ThePageTakesTheLookFromItsAddress) {
    // The escaped %3D and the plain equals sign must both separate name from value, and look-set
    // may be repeated for different parameters.
    const Options o = pageOptions("?look=crt-soft&look-set=glow%3D0&look-set=mask=0.5");
    EXPECT_TRUE(o.look.crt && o.look.soft);
    EXPECT_DOUBLE_EQ(o.look.value(parameterIndex("glow")), 0);
    EXPECT_DOUBLE_EQ(o.look.value(parameterIndex("mask")), 0.5);
    EXPECT_THROW(pageOptions("?look=tv"), UsageError);
}

TEST(CrtLook, EveryParameterHasItsUniformAndFeatureInTheShader) {
    const std::string shader = crtShaderSource();
    for (const CrtParameter& p : kCrtParameters) {
        EXPECT_NE(shader.find("uniform float " + crtUniformName(p) + ";"), std::string::npos) << p.name;
        // The feature may be null, and building a string from a null pointer is undefined, so such
        // parameters are checked for their uniform only.
        if (p.feature) {
            EXPECT_NE(shader.find(std::string("#ifdef ") + p.feature), std::string::npos) << p.name;
        }
        // Both presets must lie within the parameter's own limits, ends included.
        for (double v : {p.crt, p.crtSoft}) EXPECT_TRUE(v >= p.low && v <= p.high) << p.name;
    }
    // A hyphen cannot appear in a GLSL identifier, so it becomes an underscore.
    EXPECT_EQ(crtUniformName(kCrtParameters[parameterIndex("mask-type")]), "look_mask_type");
    for (const char* program : {"#ifdef VERTEX", "#ifdef GLOW_PASS", "#ifdef SHARP"}) {
        EXPECT_NE(shader.find(program), std::string::npos) << program;
    }
}

TEST(CrtLook, ProgramsCompileOnlyTheFeaturesThatAreOn) {
    struct Case {
        std::vector<std::string> sets;
        std::string defines;
    };
    // The text is compared exactly, so the order of the defines counts: in the last case GLOW,
    // left at its preset value, comes between SLOT_MASK and SOFTNESS.
    const Case cases[] = {
        {{}, "#define CRT\n#define GLOW\n"},  // the crt preset: grille, glow
        {{"glow=0"}, "#define CRT\n"},
        {{"mask-type=2", "softness=0.5", "curvature=0.1", "corners=0.3"},
         "#define CRT\n#define SLOT_MASK\n#define GLOW\n#define SOFTNESS\n#define CURVATURE\n#define CORNERS\n"},
    };
    for (const Case& c : cases) {
        LookChoice look;
        // An empty string means the setting was accepted.
        for (const std::string& set : c.sets) EXPECT_EQ(setLookParameter(look, set), "");
        EXPECT_EQ(crtLookDefines(look), c.defines);
        EXPECT_EQ(crtHasGlow(look), c.defines.find("GLOW") != std::string::npos);
    }
}

TEST(CrtLook, FitsFromTwoOutputRowsPerSourceLine) {
    // Output rows come first, then source lines: 350 lines need 700 rows, so 699 fails, while 200
    // lines need only 400 of the 480.
    EXPECT_TRUE(crtFits(700, 350));
    EXPECT_FALSE(crtFits(699, 350));
    EXPECT_TRUE(crtFits(480, 200));  // the 200-line modes fit a 640 x 480 window
    EXPECT_FALSE(crtFits(480, 350));
}

}  // namespace
}  // namespace aw
