// The CRT look drawn on the CPU against a model written pixel by pixel from the shader's
// formulas (CrtShader.glsl) in double precision: the glow's quarter-size picture from eight
// linearly filtered reads per texel (kept at 8 bits, as the shader's texture is), then each output
// pixel's source pixel, scanline, mask, brightness normalisation, glow, softness and corners. Each
// channel must be within 2 levels of the model's, on a test picture of blocks, fine detail and
// every colour, at sizes that are whole multiples and sizes that are not, in both presets and in
// looks that switch every part on or off; every vector path must agree with the portable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/crt/CrtCpuLook.h"

namespace aw {
namespace {

// The frame points into the pixels vector of the same object. Moving a TestPicture keeps that
// buffer, but a copy's frame would still point at the original's pixels.
struct TestPicture {
    std::vector<std::uint8_t> pixels;
    FrameView frame;
};

// Blocks of every attribute, single-pixel lines and dots, and random noise in one corner.
TestPicture testPicture(int width, int height) {
    TestPicture p;
    p.pixels.resize(static_cast<std::size_t>(width) * height);
    // The fixed seed makes two pictures of one size identical, which the redraw test relies on for
    // its before and after.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Later rules override earlier ones. Pixel (50, 45) lies in block column 2 and block
            // row 2, so it starts as 2 + 2 * 3 = 8; the lines, the diagonal dots and the noise
            // corner may then replace it.
            std::uint8_t a = static_cast<std::uint8_t>((x / 24 + y / 20 * 3) % 16);
            if (x % 37 == 0 || y % 29 == 0) a = 15;
            if ((x + y) % 53 == 0) a = 0;
            if (x < width / 4 && y < height / 4) a = static_cast<std::uint8_t>(random() % 16);
            p.pixels[static_cast<std::size_t>(y) * width + x] = a;
        }
    }
    p.frame.pixels = p.pixels.data();
    p.frame.width = width;
    p.frame.height = height;
    // Sixteen different values, so that no two attributes share a register value. The recolour
    // test later puts 44, which is not among them, into register 3.
    p.frame.palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    p.frame.generation = 1;
    return p;
}

// ---- the model: the shader's formulas, one pixel at a time -------------------------------------

struct Rgb {
    double c[3] = {};
};

Rgb colourOf(const FrameView& f, int x, int y) {
    const std::uint32_t rgb = f.rgb()[f.at(x, y) & 15];
    return {{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0}};
}

// texture2D with linear filtering and clamping at the edges, over a picture given by `texel`.
template <class Texel>
Rgb linearRead(double s, double t, int w, int h, Texel texel) {
    // Texel centres sit at half positions, hence the shift by 0.5. With w = 4, s = 0.5 gives u =
    // 1.5, so texels 1 and 2 each count half.
    const double u = s * w - 0.5, v = t * h - 0.5;
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    Rgb out;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            // Past an edge both reads land on the same edge texel, so the four weights still add
            // up to 1.
            const Rgb c = texel(std::clamp(x0 + dx, 0, w - 1), std::clamp(y0 + dy, 0, h - 1));
            const double weight = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            for (int k = 0; k < 3; ++k) out.c[k] += weight * c.c[k];
        }
    }
    return out;
}

// Holds references to the frame and the look, which must outlive it. Call makeGlow before pixel:
// with glow switched on, pixel reads the glow vector. The glow picture's size is rounded up, so
// 350 source lines give 88 glow rows.
struct Model {
    Model(const FrameView& frame, const LookChoice& choice, int width, int height)
        : f(frame), look(choice), ow(width), oh(height), gw((f.width + 3) / 4), gh((f.height + 3) / 4) {}

    const FrameView& f;
    const LookChoice& look;
    int ow, oh;
    int gw, gh;
    std::vector<Rgb> glow;

    // The positions as pixel uses them: 0 scanline depth, 1 mask depth, 2 mask type, 3 share of
    // glow, 4 softness, 6 corner darkening.
    double v(int i) const { return look.value(static_cast<std::size_t>(i)); }

    void makeGlow() {
        auto picture = [&](int x, int y) { return colourOf(f, x, y); };
        glow.resize(static_cast<std::size_t>(gw) * gh);
        for (int j = 0; j < gh; ++j) {
            for (int i = 0; i < gw; ++i) {
                // Offsets are counted in source pixels from the texel's centre. At a width of 640,
                // glow texel 0 is centred at x = 2, so its near reads at 1 and 3 fall between
                // pixels and average 0 with 1 and 2 with 3.
                const double u = (i + 0.5) / gw, t = (j + 0.5) / gh, px = 1.0 / f.width, py = 1.0 / f.height;
                const int nearOffsets[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
                const int farOffsets[4][2] = {{5, 0}, {-5, 0}, {0, 4}, {0, -4}};
                Rgb sum;
                for (const auto& o : nearOffsets) {
                    const Rgb c = linearRead(u + o[0] * px, t + o[1] * py, f.width, f.height, picture);
                    for (int k = 0; k < 3; ++k) sum.c[k] += c.c[k];
                }
                for (const auto& o : farOffsets) {
                    const Rgb c = linearRead(u + o[0] * px, t + o[1] * py, f.width, f.height, picture);
                    for (int k = 0; k < 3; ++k) sum.c[k] += 0.5 * c.c[k];
                }
                // Four near reads of weight 1 and four far reads of weight 0.5 add up to 6.
                // Rounding to 255ths here, before the glow is enlarged, reproduces the loss of an
                // 8-bit texture.
                for (int k = 0; k < 3; ++k) glow[j * gw + i].c[k] = std::round(sum.c[k] / 6.0 * 255.0) / 255.0;
            }
        }
    }

    // Finds the source pixel under the output pixel's centre; doubling both sides keeps the half
    // exact. From 640 to 1000 pixels, output 1 gives 3 * 640 / 2000 = 0.96, so source 0, and
    // output 2 gives 1.6, so source 1.
    static int sourceIndex(int out, int outCount, int sourceCount) {
        return static_cast<int>(std::floor((2.0 * out + 1.0) * sourceCount / (2.0 * outCount)));
    }
    // The smallest row r with (2r + 1) sourceLines >= 2 line outRows.
    static int firstRow(int line, int outRows, int sourceLines) {
        int r = 0;
        while ((2 * r + 1) * sourceLines < 2 * line * outRows) ++r;
        return r;
    }
    static double overlap(double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    }

    std::array<int, 3> pixel(int x, int y) const {
        const int sx = sourceIndex(x, ow, f.width), sy = sourceIndex(y, oh, f.height);
        const double atX = (x + 0.5) / ow * f.width, atY = (y + 0.5) / oh * f.height;
        const int first = firstRow(sy, oh, f.height);
        // At least 1, because row y itself lies in line sy. The division below depends on that.
        const int rows = firstRow(sy + 1, oh, f.height) - first;
        // The part of the source line that this row covers, from 0 at its top to 1 at its bottom.
        // The middle one of three rows covers 1/3 to 2/3.
        const double u0 = static_cast<double>(y - first) / rows, u1 = u0 + 1.0 / rows;

        Rgb colour = colourOf(f, sx, sy);
        if (v(4) > 0) {
            const double t = atX - sx;
            // Mixes in the nearer horizontal neighbour: half of it at the pixel's edge, none from
            // half the softness inwards. With softness 0.3, a point 0.06 from the edge takes 0.5 -
            // 0.2 = 0.3 of the neighbour. The test for zero above also guards this division.
            const double weight = std::clamp(0.5 - std::min(t, 1 - t) / v(4), 0.0, 0.5);
            const int side = t < 0.5 ? -1 : 1;
            const Rgb other = colourOf(f, std::clamp(sx + side, 0, f.width - 1), sy);
            for (int k = 0; k < 3; ++k) colour.c[k] = colour.c[k] * (1 - weight) + other.c[k] * weight;
        }
        // The lowest third of each source line is its dark gap, and a row is dimmed by the share
        // of it that lies there. With s = 1 and two rows to a line, the lower row is 2/3 gap.
        const double gap = 1.0 / 3.0, s = v(0), m = v(1);
        const double inGap = (overlap(u0, u1, 1 - gap, 1) + overlap(u0, u1, -gap, 0)) / (u1 - u0);
        const double scanMean = 1 - s * gap;
        // Dividing by the mean keeps the line's average brightness at 1. In the same example the
        // mean is 2/3, so the rows get 1.5 and 0.5.
        const double scan = (1 - s * inGap) / scanMean;
        double mask[3];
        // Output columns take turns at favouring red, green and blue, and the other two channels
        // drop to 1 - m. Over three columns each channel averages 1 - 2m/3.
        for (int k = 0; k < 3; ++k) mask[k] = x % 3 == k ? 1.0 : 1.0 - m;
        double maskMean = 1 - 2 * m / 3;
        if (v(2) > 1) {
            // Slots: one row in four is dimmed, shifted by two rows between neighbouring column
            // triples. Triple 0 is dimmed at y = 3, triple 1 at y = 1. This lowers the mean by a
            // further factor of 1 - m/4.
            const int slotRow = (y + 2 * ((x / 3) % 2)) % 4;
            for (double& k : mask) k *= slotRow >= 3 ? 1 - m : 1.0;
            maskMean *= 1 - m / 4;
        }
        const double peak = 1 / (scanMean * maskMean);
        const double brightest = std::max({colour.c[0], colour.c[1], colour.c[2]});
        // Eases the pattern off where its strongest gain, peak, would push the brightest channel
        // past 1. With peak 1.5 and brightest 0.75, depth is 0.25 / 0.375 = 2/3, and the top gain
        // of 1 + 2/3 * 0.5 lands exactly on 1. At least half the pattern stays, so brighter
        // colours can still exceed 1 and are clamped at the end. The 1e-4 avoids dividing by zero
        // for black or for a flat pattern.
        const double depth = std::clamp((1 - brightest) / std::max(brightest * (peak - 1), 1e-4), 0.5, 1.0);
        std::array<int, 3> out{};
        const Rgb g = v(3) > 0 ? linearRead(atX / f.width, atY / f.height, gw, gh,
                                            [&](int i, int j) { return glow[j * gw + i]; })
                               : Rgb{};
        for (int k = 0; k < 3; ++k) {
            double lit = colour.c[k] * (1 + depth * (scan * mask[k] / maskMean - 1));
            // The glow is blended in after the pattern, so it also fills the gaps and the dimmed
            // mask columns, and before the corners, so they darken it too.
            if (v(3) > 0) lit = lit * (1 - v(3)) + g.c[k] * v(3);
            if (v(6) > 0) {
                const double qx = atX / f.width, qy = atY / f.height;
                // The product is 1 at the picture's centre, 16 * 0.5 to the fourth power, and
                // falls to 0 at the edges. The parameter is its exponent, so a larger value
                // darkens further inwards.
                lit *= std::pow(std::clamp(16 * qx * (1 - qx) * qy * (1 - qy), 0.0, 1.0), v(6));
            }
            out[k] = static_cast<int>(std::lround(std::clamp(lit, 0.0, 1.0) * 255));
        }
        return out;
    }
};

// Starts from the preset and then applies the settings in order. Both calls report success as an
// empty string, so a misspelt name fails the test instead of quietly testing another look.
LookChoice lookOf(const std::string& preset, const std::vector<std::string>& settings) {
    LookChoice look;
    EXPECT_EQ(chooseLook(look, preset), "");
    for (const std::string& s : settings) EXPECT_EQ(setLookParameter(look, s), "");
    return look;
}

// The largest difference of any channel between the drawing and the model.
int worstDifference(const FrameView& f, const LookChoice& look, int ow, int oh, const std::vector<std::uint32_t>& drawn) {
    Model model(f, look, ow, oh);
    model.makeGlow();
    int worst = 0;
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            const std::array<int, 3> want = model.pixel(x, y);
            const std::uint32_t got = drawn[static_cast<std::size_t>(y) * ow + x];
            // Channel 0 is red in bits 16-23, as in colourOf. The top byte is not compared.
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(static_cast<int>((got >> (16 - 8 * k)) & 0xFF) - want[k]));
        }
    }
    return worst;
}

struct Case {
    int sw, sh, ow, oh;
    std::string preset;
    std::vector<std::string> settings;
};

// Rows per source line range from 2.14 to 2.75, so within one picture lines differ in how many
// rows they get. Across, 1280 from 640 doubles exactly, while 1000 and 700 do not. The settings
// reach both ends, 0 and 1, to switch parts off or to full strength.
const Case kCases[] = {
    {640, 350, 1280, 960, "crt", {}},
    {640, 350, 1280, 960, "crt-soft", {}},
    {640, 350, 1000, 750, "crt", {}},                   // 2.14 rows a line
    {640, 350, 1000, 750, "crt-soft", {"corners=0.6"}},
    {320, 200, 700, 525, "crt", {"mask-type=2", "glow=0", "softness=0.3", "corners=1"}},
    {320, 200, 640, 480, "crt", {"scanlines=1", "mask=1", "glow=1"}},
    {640, 350, 1283, 963, "crt", {"scanlines=0", "mask=0"}},  // widths that end partway through a vector
};

TEST(CrtCpuLook, EachChannelWithinTwoLevelsOfTheShadersFormulas) {
    for (const Case& c : kCases) {
        const TestPicture p = testPicture(c.sw, c.sh);
        const LookChoice look = lookOf(c.preset, c.settings);
        // The fill value makes a pixel that was never drawn show up as a colour of its own in the
        // comparison.
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.ow) * c.oh, 0xDEADBEEF);
        CrtCpuLook crt;
        crt.draw(p.frame, look, c.ow, c.oh, out.data(), c.ow);
        EXPECT_LE(worstDifference(p.frame, look, c.ow, c.oh, out), 2)
            << c.sw << "x" << c.sh << " at " << c.ow << "x" << c.oh << ", " << c.preset;
    }
}

TEST(CrtCpuLook, EveryPathDrawsWhatThePortableOneDraws) {
    for (const Case& c : kCases) {
        const TestPicture p = testPicture(c.sw, c.sh);
        const LookChoice look = lookOf(c.preset, c.settings);
        std::vector<std::uint32_t> portable(static_cast<std::size_t>(c.ow) * c.oh);
        CrtCpuLook(CrtCpuPath::portable).draw(p.frame, look, c.ow, c.oh, portable.data(), c.ow);
        for (const CrtCpuPath path : availableCrtCpuPaths()) {
            // Drawn into a wider surface: the rows keep their pitch and nothing past them is written.
            const int pitch = c.ow + 5;
            std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch) * c.oh, 0x12345678);
            CrtCpuLook crt(path);
            crt.draw(p.frame, look, c.ow, c.oh, out.data(), pitch);
            crt.draw(p.frame, look, c.ow, c.oh, out.data(), pitch);  // and again, from its tables
            // Picture pixels are compared channel by channel with a tolerance of 1. The five
            // columns past each row must keep their fill value exactly, in all 32 bits.
            int worst = 0, spilled = 0;
            for (int y = 0; y < c.oh; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    const std::uint32_t got = out[static_cast<std::size_t>(y) * pitch + x];
                    if (x >= c.ow) {
                        spilled += got != 0x12345678;
                        continue;
                    }
                    const std::uint32_t want = portable[static_cast<std::size_t>(y) * c.ow + x];
                    for (int k = 0; k < 3; ++k) {
                        worst = std::max(worst, std::abs(static_cast<int>((got >> (8 * k)) & 0xFF) -
                                                         static_cast<int>((want >> (8 * k)) & 0xFF)));
                    }
                }
            }
            EXPECT_LE(worst, 1) << crtCpuPathName(path) << " at " << c.ow << "x" << c.oh;
            EXPECT_EQ(spilled, 0) << crtCpuPathName(path) << " wrote past its rows";
        }
    }
}

// A redraw after a change leaves exactly what a whole drawing of the new picture holds, with the
// changes anywhere (the middle, the corners, the edges, several at once, a palette register).
TEST(CrtCpuLook, RedrawingTheChangesEqualsDrawingAllAnew) {
    // Boxes are in source pixels, and x1 and y1 are just past the last pixel: {0, 0, 3, 2} covers
    // three columns and two rows.
    struct Change {
        std::vector<CrtBox> boxes;  // filled with a new attribute
        bool recolour;              // and register 3 shows another colour
    };
    const Change changes[] = {
        {{{300, 150, 340, 160}}, false},
        {{{0, 0, 3, 2}}, false},
        {{{630, 340, 640, 350}}, false},
        {{{0, 100, 640, 101}, {200, 0, 201, 350}}, false},
        {{{10, 10, 20, 20}, {15, 15, 60, 40}, {500, 300, 600, 349}}, false},
        {{}, true},
    };
    const Case sizes[] = {
        {640, 350, 1280, 960, "crt", {}},
        {640, 350, 1000, 750, "crt-soft", {"corners=0.5"}},
        {320, 200, 700, 525, "crt", {"mask-type=2", "glow=1", "softness=1"}},
    };
    for (const Case& c : sizes) {
        const LookChoice look = lookOf(c.preset, c.settings);
        for (const Change& change : changes) {
            TestPicture before = testPicture(c.sw, c.sh), after = testPicture(c.sw, c.sh);
            std::vector<CrtBox> boxes;
            for (CrtBox box : change.boxes) {
                // The boxes are written for 640 x 350. At 320 x 200 the one from 300 to 340 is cut
                // to 300 to 320, and one that lies wholly outside changes no pixel.
                box.x1 = std::min(box.x1, c.sw), box.y1 = std::min(box.y1, c.sh);
                for (int y = box.y0; y < box.y1; ++y) {
                    // Flipping with 9 always gives a different attribute and stays within 0-15.
                    // Where two boxes overlap, the second flip restores the old attribute, so
                    // those pixels are listed as changed although they are not.
                    for (int x = box.x0; x < box.x1; ++x) after.pixels[static_cast<std::size_t>(y) * c.sw + x] ^= 9;
                }
                boxes.push_back(box);
            }
            if (change.recolour) {
                after.frame.palette[3] = 44;
                // A palette change leaves the pixels alone but alters how they look, so each pixel
                // showing register 3 is passed as a box of its own.
                for (int y = 0; y < c.sh; ++y) {
                    for (int x = 0; x < c.sw; ++x) {
                        if (after.frame.at(x, y) == 3) boxes.push_back({x, y, x + 1, y + 1});
                    }
                }
            }
            std::vector<std::uint32_t> redrawn(static_cast<std::size_t>(c.ow) * c.oh), whole(redrawn.size());
            CrtCpuLook crt;
            // The same object must first draw the old picture into this buffer, because redraw
            // only patches what is there. The reference comes from a fresh object that has seen
            // nothing but the new picture.
            crt.draw(before.frame, look, c.ow, c.oh, redrawn.data(), c.ow);
            std::vector<CrtBox> drawn;
            crt.redraw(after.frame, look, c.ow, c.oh, redrawn.data(), c.ow, boxes, drawn);
            CrtCpuLook().draw(after.frame, look, c.ow, c.oh, whole.data(), c.ow);
            std::size_t differing = 0, drawnPixels = 0;
            // Compared bit for bit, with no tolerance: a patched picture may not differ at all
            // from a whole drawing by the same method.
            for (std::size_t i = 0; i < whole.size(); ++i) differing += redrawn[i] != whole[i];
            for (const CrtBox& box : drawn) drawnPixels += static_cast<std::size_t>(box.x1 - box.x0) * (box.y1 - box.y0);
            EXPECT_EQ(differing, 0u) << c.ow << "x" << c.oh << ", change " << (&change - changes);
            // For a single small box, equality is not enough, since redrawing everything would
            // pass too. Less than a quarter of the output shows that the work stayed local.
            if (!change.recolour && change.boxes.size() == 1) {
                EXPECT_LT(drawnPixels, whole.size() / 4);  // it drew little
            }
        }
    }
}

TEST(CrtCpuLook, ANewSizeOrLookIsRedrawnWhole) {
    const TestPicture p = testPicture(640, 350);
    const LookChoice crt = lookOf("crt", {}), soft = lookOf("crt-soft", {});
    std::vector<std::uint32_t> out(1280 * 960), whole(out.size());
    std::vector<CrtBox> drawn;
    CrtCpuLook look;
    look.draw(p.frame, crt, 1000, 750, out.data(), 1280);
    // The box list is empty, yet the earlier drawing was 1000 x 750, so nothing in the buffer can
    // be kept. One box covering the whole output must be reported.
    look.redraw(p.frame, crt, 1280, 960, out.data(), 1280, {}, drawn);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x1 * drawn[0].y1, 1280 * 960);
    // Now the size stays and only the look changes; again no box is given and the entire picture
    // must be replaced.
    look.redraw(p.frame, soft, 1280, 960, out.data(), 1280, {}, drawn);
    CrtCpuLook().draw(p.frame, soft, 1280, 960, whole.data(), 1280);
    EXPECT_EQ(out, whole);
    // The same list is passed in again, so redraw has to empty it as well as draw nothing.
    look.redraw(p.frame, soft, 1280, 960, out.data(), 1280, {}, drawn);
    EXPECT_TRUE(drawn.empty());  // nothing changed, nothing drawn
}

// Callers can ask draws before choosing this drawing method: a look with curvature is refused,
// while both presets and changed corners or glow are accepted.
TEST(CrtCpuLook, DrawsEveryLookButACurvedOne) {
    EXPECT_TRUE(CrtCpuLook::draws(lookOf("crt", {})));
    EXPECT_TRUE(CrtCpuLook::draws(lookOf("crt-soft", {"corners=1", "glow=0"})));
    EXPECT_FALSE(CrtCpuLook::draws(lookOf("crt", {"curvature=0.1"})));
}

}  // namespace
}  // namespace aw
