// The drawing primitives on the 640 x 350 surface as the show calls them (services with their
// costs, cursor and checks), the canvas primitives underneath them on a plain 640 x 350 canvas,
// the same work done by OpenCV on an 8-bit single-channel image and, where there is one, the
// physical floor: memset of the same bytes for the full-screen fill, the same bytes stored at
// offsets mapped beforehand for the single pixels, the lines and the ellipses. A summary table at
// the end gives the service's time, the canvas's, OpenCV's, the ratio of service to OpenCV, the
// floor and pixels per second of the service; with repetitions, each case's fastest run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/DisplayMachine.h"
#include "display/FloodFill.h"
#include "display/Primitives.h"
#include "host/picture/FrameColours.h"
#include "host/picture/PictureSampling.h"

#ifdef AW_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using aw::Point;
// Both sizes are used as exclusive bounds, so valid columns run 0 to 639 and rows 0 to 349; a full
// screen is 224,000 pixels at one byte each.
constexpr int kW = 640, kH = 350;

// Two points and an attribute: the ends of a line, or any two opposite corners of a box, in no
// particular order.
struct LineSpec { int x0, y0, x1, y1, attr; };
// The radius r lies along the longer axis: horizontal when aspect is at most 1, vertical when it
// is greater.
struct EllipseSpec { int cx, cy; float r, aspect; int attr; };

// The seed is fixed and the list is built once, so the service, canvas, floor and OpenCV cases
// draw the same 1000 lines. Both ends lie on the screen, so nothing is clipped.
const std::vector<LineSpec>& randomLines() {
    static const std::vector<LineSpec> lines = [] {
        std::mt19937 g(1);
        std::uniform_int_distribution<int> x(0, kW - 1), y(0, kH - 1), a(1, 15);
        std::vector<LineSpec> v;
        // The braces matter: a braced list is evaluated left to right, so the generator's draws
        // reach x0, y0, x1, y1 and attr in that order. Function arguments in parentheses would
        // have no fixed order.
        for (int i = 0; i < 1000; ++i) v.push_back({x(g), y(g), x(g), y(g), a(g)});
        return v;
    }();
    return lines;
}

const std::vector<EllipseSpec>& randomEllipses() {
    static const std::vector<EllipseSpec> ellipses = [] {
        std::mt19937 g(2);
        std::uniform_int_distribution<int> x(0, kW - 1), y(0, kH - 1), a(1, 15);
        // Centres lie on the screen but radii reach almost 170, so many outlines run past an edge
        // and clipping is part of the measured work.
        std::uniform_real_distribution<float> r(1, 170), asp(0.2f, 3.0f);
        std::vector<EllipseSpec> v;
        for (int i = 0; i < 1000; ++i) v.push_back({x(g), y(g), r(g), asp(g), a(g)});
        return v;
    }();
    return ellipses;
}

// Boxes of every size, partly off the screen: two spans and two columns each.
const std::vector<LineSpec>& randomBoxes() {
    static const std::vector<LineSpec> boxes = [] {
        std::mt19937 g(4);
        std::uniform_int_distribution<int> x(-40, kW + 40), y(-40, kH + 40), a(1, 15);
        std::vector<LineSpec> v;
        for (int i = 0; i < 1000; ++i) v.push_back({x(g), y(g), x(g), y(g), a(g)});
        return v;
    }();
    return boxes;
}

// The semi-axes the surface gives each random ellipse, for drawing the same outlines on a canvas.
struct Axes { long cx, cy, a, b; std::uint8_t attr; };
const std::vector<Axes>& randomEllipseAxes() {
    static const std::vector<Axes> axes = [] {
        std::vector<Axes> v;
        for (const auto& e : randomEllipses()) {
            const long radius = std::lrint(e.r);
            // The ratio is folded to at most 1 and rounded to a 256th before it scales the radius.
            // With r 150 and aspect 3, 256/3 gives 85, 85/256 is about 0.332, and the short axis
            // is 49.8, so 50; as aspect is above 1, a is 50 and b is 150.
            const long double q = std::lrint(256 * std::min<long double>(e.aspect, 1.0L / e.aspect)) / 256.0L;
            const long shortAxis = std::lrint(radius * q);
            v.push_back({e.cx, e.cy, e.aspect <= 1 ? radius : shortAxis, e.aspect <= 1 ? shortAxis : radius,
                         static_cast<std::uint8_t>(e.attr)});
        }
        return v;
    }();
    return axes;
}

// A plain canvas of the screen's size, with its own pixels.
struct Canvas {
    // Must stay declared before c, which takes its data pointer during construction. The vector
    // starts zeroed, so a new canvas is blank.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kW * kH);
    aw::IndexedCanvas c{pixels.data(), kW, kH, kW};
    Canvas() = default;
    // A copy's c would still point into the first canvas's pixels, so copying is ruled out.
    // Declaring this also removes the implicit default constructor, hence the line above.
    Canvas(const Canvas&) = delete;
};

// After the timed runs, the picture is read back, so the stores cannot be left out.
void readBack(const std::uint8_t* pixels) {
    std::uint64_t sum = 0;
    for (int i = 0; i < kW * kH; ++i) sum += pixels[i];
    benchmark::DoNotOptimize(sum);
}

// A box outline drawn as the surface draws it, from its spans and columns; the pixels written.
std::int64_t plotBox(aw::IndexedCanvas c, const LineSpec& b) {
    // The corners come in any order, so they are sorted first; the tests below rely on x0 <= x1
    // and y0 <= y1.
    const long x0 = std::min(b.x0, b.x1), x1 = std::max(b.x0, b.x1);
    const long y0 = std::min(b.y0, b.y1), y1 = std::max(b.y0, b.y1);
    const auto attr = static_cast<std::uint8_t>(b.attr);
    std::int64_t n = aw::plotSpan(c, x0, x1, y0, attr);
    if (y1 != y0) n += aw::plotSpan(c, x0, x1, y1, attr);
    // The columns leave out the two rows the spans have drawn, so no corner is written or counted
    // twice. Corners (10,20) and (30,25) give two spans of 21 and two columns of 4, 50 pixels in
    // all. A box one or two rows high has no columns, and one a single pixel wide has one.
    if (y1 - y0 > 1) {
        n += aw::plotColumn(c, x0, y0 + 1, y1 - 1, attr);
        if (x1 != x0) n += aw::plotColumn(c, x1, y0 + 1, y1 - 1, attr);
    }
    return n;
}

// Draws the boxes once on a scratch canvas to count what is left after clipping. The box cases
// call it after their timed loop, so it costs them nothing, and all three share the same item
// count.
std::int64_t boxPixels() {
    Canvas cv;
    std::int64_t n = 0;
    for (const auto& b : randomBoxes()) n += plotBox(cv.c, b);
    return n;
}

// The ring lattice: rings of attributes 2 and 3 over a ground of 1, a maze of small regions.
void drawLattice(aw::RasterSurface& s) {
    s.clearScreen();
    s.floodFill({1, 1}, 1);
    int c = 3;
    // 18 columns of 13 sites. As 13 is odd, an attribute that flips at each site also differs
    // between neighbouring columns, so the rings form a chequerboard of 2 and 3, starting with 2
    // at (-20,-10). latticePass walks the same sites in the same order and depends on these
    // numbers.
    for (int x = -20; x <= 660; x += 40)
        for (int y = -10; y <= 350; y += 30) {
            c = c == 3 ? 2 : 3;
            for (float r : {29.0f, 31.0f, 30.0f}) s.drawEllipse({x, y}, r, c);
        }
}

// The reference s is bound to the screen inside m, so m has to be declared first. Each case makes
// its own machine and so starts in the 640 x 350 mode with its own picture.
struct Machine {
    aw::DisplayMachine m;
    aw::RasterSurface& s = m.screen();
    Machine() { s.setScreenMode(aw::ScreenMode::ega640x350x16); }
};

// ---- ours -----------------------------------------------------------------------------------

void BM_FullScreenFill_Ours(benchmark::State& st) {
    Machine mc;
    int attr = 1;
    for (auto _ : st) {
        mc.s.floodFill({320, 175}, attr, attr);  // the cleared screen, then each fill's own colour
        // Runs 1 to 15 and back to 1 (15 % 15 + 1), so each fill meets a screen holding one other
        // attribute and has to cover all of it. Repeating an attribute would make the whole screen
        // border and leave nothing to fill.
        attr = attr % 15 + 1;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}

// The lattice's first fill pass: the sites ringed in attribute 3 filled with 4, bounded by 2.
template <class Fill>
void latticePass(Fill&& fill) {
    // t flips before it is tested, so the first site, ringed in 2, is skipped and every second
    // one, ringed in 3, is taken, in step with drawLattice. Column x = 20 begins at t = 1 with the
    // off-screen row -10, skips row 20 and fills from row 50.
    int t = 1;
    for (int x = -20; x <= 660; x += 40) {
        for (int y = -10; y <= 350; y += 30) {
            t = 1 - t;
            if (t && x >= 0 && x < kW && y >= 0 && y < kH) fill(x, y);
        }
        // The column's last site is at row 350, just below the screen, so its visible part is
        // filled from row 349. t still holds that site's turn here.
        if (t && x >= 0 && x < kW) fill(x, 349);
    }
}

void BM_LatticeFill_Ours(benchmark::State& st) {
    Machine mc;
    drawLattice(mc.s);
    // The untouched lattice, put back after each pass; otherwise later passes would start on
    // regions already filled with 4.
    std::vector<std::uint8_t> saved(mc.s.pixels(), mc.s.pixels() + kW * kH);
    std::int64_t filled = 0;
    for (auto _ : st) {
        latticePass([&](int x, int y) { mc.s.floodFill({x, y}, 4, 2); });
        st.PauseTiming();
        // The lattice is drawn in 1, 2 and 3 only, so each 4 is a pixel the pass filled. The sum
        // grows over all iterations, which is why it is reported below without multiplying by
        // their number.
        for (int i = 0; i < kW * kH; ++i) filled += mc.s.pixels()[i] == 4;
        std::memcpy(mc.s.mutablePixels(), saved.data(), saved.size());
        st.ResumeTiming();
    }
    st.SetItemsProcessed(filled);
}

void BM_Lines_Ours(benchmark::State& st) {
    Machine mc;
    std::int64_t px = 0;
    // A line one pixel thick has one pixel for each step along its longer direction, plus the
    // first: (10,20) to (50,35) gives 40 + 1 = 41.
    for (const auto& l : randomLines()) px += std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1;
    for (auto _ : st) {
        for (const auto& l : randomLines()) mc.s.drawLine({l.x0, l.y0}, {l.x1, l.y1}, l.attr);
        benchmark::ClobberMemory();
    }
    readBack(mc.s.pixels());
    st.SetItemsProcessed(st.iterations() * px);
}

void BM_Boxes_Ours(benchmark::State& st) {
    Machine mc;
    for (auto _ : st) {
        for (const auto& b : randomBoxes()) mc.s.drawBox({b.x0, b.y0}, {b.x1, b.y1}, b.attr);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * boxPixels());
}

// An estimate: the circumference of a circle of radius r, without the aspect or clipping, so r =
// 100 counts as 628. The service, canvas, floor and OpenCV cases all use it, so their rates still
// compare with each other.
std::int64_t ellipsePixelsApprox() {
    std::int64_t px = 0;
    for (const auto& e : randomEllipses()) px += static_cast<std::int64_t>(2 * M_PI * e.r);
    return px;
}

void BM_Ellipses_Ours(benchmark::State& st) {
    Machine mc;
    for (auto _ : st) {
        for (const auto& e : randomEllipses()) mc.s.drawEllipse({e.cx, e.cy}, e.r, e.attr, e.aspect);
        benchmark::ClobberMemory();
    }
    readBack(mc.s.pixels());
    st.SetItemsProcessed(st.iterations() * ellipsePixelsApprox());
}

void BM_Ellipses100_Ours(benchmark::State& st) {
    Machine mc;
    for (auto _ : st) {
        // One radius for all, with the aspect left to the service's default; only centre and
        // attribute come from the list. The other Ellipses100 cases draw semi-axes of 100 by 73.
        for (const auto& e : randomEllipses()) mc.s.drawEllipse({e.cx, e.cy}, 100.0f, e.attr);
        benchmark::ClobberMemory();
    }
    readBack(mc.s.pixels());
    // Circumference taken as pi times the sum of the semi-axes: 3.1416 x 173 is 543 after
    // truncation, so 543,000 items for each pass over the 1000 ellipses.
    st.SetItemsProcessed(st.iterations() * 1000 * static_cast<std::int64_t>(M_PI * (100 + 73)));
}

void BM_WorldPixels_Ours(benchmark::State& st) {
    Machine mc;
    mc.s.setWorldWindow({-50, -50}, {50, 50});
    // The same seed, range and order of draws as worldPoints, so both give the same 10,000 points;
    // a change here has to be made there too. That list is compiled only with OpenCV, while this
    // case runs without it.
    std::mt19937 g(3);
    std::uniform_real_distribution<float> d(-50, 50);
    std::vector<Point> pts;
    for (int i = 0; i < 10000; ++i) pts.push_back({d(g), d(g)});
    for (auto _ : st) {
        for (const Point& p : pts) mc.s.setPixel(p, 7);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 10000);
}

void BM_BlockPaste_Ours(benchmark::State& st) {
    Machine mc;
    mc.s.drawEllipse({320, 175}, 50, 3);
    // Both corners belong to the block: 270 to 370 is 101 columns and 125 to 225 is 101 rows,
    // which gives the 101 * 101 items below.
    const aw::PixelBlock tile = mc.s.captureBlock({270, 125}, {370, 225});
    int x = 0;
    for (auto _ : st) {
        mc.s.pasteBlock({x, 100}, tile);
        // 539 is 640 - 101, so x stays within 0 to 538 and the tile is never cut at the right
        // edge. As 4 and 539 share no factor, the paste comes to every one of those columns in
        // turn.
        x = (x + 4) % 539;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 101 * 101);
}

void BM_PaletteToRgb_Ours(benchmark::State& st) {
    Machine mc;
    drawLattice(mc.s);
    std::vector<std::uint32_t> out(kW * kH);
    for (auto _ : st) {
        aw::renderRgb(mc.s, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}

// The same lookup by each path the processor runs (portable, ssse3, avx2).
void BM_PaletteToRgbPath(benchmark::State& st) {
    Machine mc;
    drawLattice(mc.s);
    // The argument is only an index into the list of paths this processor offers, so the label
    // carries the path's name.
    const auto path = aw::availableSimdPaths()[static_cast<std::size_t>(st.range(0))];
    st.SetLabel(aw::simdPathName(path));
    // Built once, outside the loop, so only the lookup is timed; the scaled case below builds its
    // table in every frame.
    const aw::PixelTable<4> table = aw::rgbPixels(mc.m.frame());
    std::vector<std::uint32_t> out(kW * kH);
    for (auto _ : st) {
        aw::lookupPixels(path, mc.s.pixels(), kW * kH, table, reinterpret_cast<std::uint8_t*>(out.data()));
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}
// The list is asked for when the cases are registered, before main, so the number of rows depends
// on the machine. DenseRange includes its upper end, hence the - 1.
BENCHMARK(BM_PaletteToRgbPath)->DenseRange(0, static_cast<int>(aw::availableSimdPaths().size()) - 1)->Unit(benchmark::kMicrosecond);

// The window's picture drawn on the CPU at 2x: 1280 x 960 pixels by the sampling rule.
void BM_PaletteToRgbScaled(benchmark::State& st) {
    Machine mc;
    drawLattice(mc.s);
    std::vector<std::uint32_t> out(1280 * 960);
    aw::SamplingGrid grid;
    for (auto _ : st) {
        // Prepared inside the loop, so whatever it costs counts towards the frame. Columns are
        // doubled exactly, while 350 rows become 960, about 2.74 times as many.
        grid.prepare(kW, kH, 1280, 960);
        // The output is passed as bytes, so the row stride is in bytes too: 1280 pixels of 4 bytes
        // are 5120.
        aw::renderScaled(grid, mc.s.pixels(), aw::rgbPixels(mc.m.frame()), reinterpret_cast<std::uint8_t*>(out.data()), 1280 * 4);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * 1280 * 960);
}
BENCHMARK(BM_PaletteToRgbScaled)->Unit(benchmark::kMicrosecond);

// ---- the canvas primitives, without the service rules -------------------------------------

void BM_FullScreenFill_Canvas(benchmark::State& st) {
    Canvas cv;
    aw::FillSpanStack spans;
    // One stack serves all fills of the run, with its room reserved before the clock starts.
    spans.reserve(4096);
    int attr = 1;
    for (auto _ : st) {
        aw::fillRegion(cv.c, 320, 175, static_cast<std::uint8_t>(attr), static_cast<std::uint8_t>(attr), spans);
        attr = attr % 15 + 1;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_LatticeFill_Canvas(benchmark::State& st) {
    Machine mc;
    drawLattice(mc.s);
    const std::vector<std::uint8_t> saved(mc.s.pixels(), mc.s.pixels() + kW * kH);
    // The lattice is drawn through the service, since drawLattice needs a surface, and then
    // copied, so both lattice cases fill the same picture.
    Canvas cv;
    std::copy(saved.begin(), saved.end(), cv.pixels.begin());
    aw::FillSpanStack spans;
    spans.reserve(4096);
    std::int64_t filled = 0;
    for (auto _ : st) {
        latticePass([&](int x, int y) {
            // The primitive is called without the service's checks, so a start on the border
            // attribute is passed over here, as the OpenCV case does through its mask.
            if (*cv.c.at(x, y) != 2) aw::fillRegion(cv.c, x, y, 4, 2, spans);
        });
        st.PauseTiming();
        for (int i = 0; i < kW * kH; ++i) filled += cv.pixels[i] == 4;
        std::memcpy(cv.pixels.data(), saved.data(), saved.size());
        st.ResumeTiming();
    }
    st.SetItemsProcessed(filled);
}

void BM_Lines_Canvas(benchmark::State& st) {
    Canvas cv;
    std::int64_t px = 0;
    for (const auto& l : randomLines()) px += std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1;
    for (auto _ : st) {
        for (const auto& l : randomLines())
            aw::plotLine(cv.c, l.x0, l.y0, l.x1, l.y1, static_cast<std::uint8_t>(l.attr));
        benchmark::ClobberMemory();
    }
    readBack(cv.pixels.data());
    st.SetItemsProcessed(st.iterations() * px);
}

void BM_Boxes_Canvas(benchmark::State& st) {
    Canvas cv;
    for (auto _ : st) {
        for (const auto& b : randomBoxes()) plotBox(cv.c, b);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * boxPixels());
}

void BM_Ellipses_Canvas(benchmark::State& st) {
    Canvas cv;
    for (auto _ : st) {
        for (const Axes& e : randomEllipseAxes()) aw::plotEllipse(cv.c, e.cx, e.cy, e.a, e.b, e.attr);
        benchmark::ClobberMemory();
    }
    readBack(cv.pixels.data());
    st.SetItemsProcessed(st.iterations() * ellipsePixelsApprox());
}

void BM_Ellipses100_Canvas(benchmark::State& st) {
    Canvas cv;
    for (auto _ : st) {
        // Only the centre and attribute are taken from the list; the semi-axes are fixed.
        for (const Axes& e : randomEllipseAxes()) aw::plotEllipse(cv.c, e.cx, e.cy, 100, 73, e.attr);
        benchmark::ClobberMemory();
    }
    readBack(cv.pixels.data());
    st.SetItemsProcessed(st.iterations() * 1000 * static_cast<std::int64_t>(M_PI * (100 + 73)));
}

// ---- the physical floor ---------------------------------------------------------------------

void BM_FullScreenFill_Memset(benchmark::State& st) {
    std::vector<std::uint8_t> buf(kW * kH);
    int attr = 1;
    for (auto _ : st) {
        std::memset(buf.data(), attr, buf.size());
        attr = attr % 15 + 1;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}

// The floor for lines and ellipses: the same bytes stored one by one at offsets found beforehand,
// each shape's bytes in address order. The offsets are read back from each shape drawn alone with
// the canvas primitive on a blank canvas.
struct ShapeBytes {
    // All shapes' offsets lie end to end. Shape i owns those from the previous shape's end (0 for
    // the first) up to its own: ends of 41 and 60 mean 41 bytes for the first shape and 19 for the
    // second. A shape with nothing on the screen repeats the previous end.
    std::vector<std::uint32_t> offsets;
    std::vector<std::pair<std::size_t, std::uint8_t>> ends;  // each shape's end in offsets, its attribute
};

// The canvas is a view, so what draw does to its copy shows in cv. A pixel the primitive writes
// twice is listed once. Each shape costs a scan of the whole screen, so this must run before the
// timed loop.
template <class Draw>
ShapeBytes shapeBytes(std::size_t shapes, Draw&& draw) {  // draw(i, canvas) draws shape i in 1, returns its attribute
    Canvas cv;
    ShapeBytes bytes;
    for (std::size_t i = 0; i < shapes; ++i) {
        const std::uint8_t attr = draw(i, cv.c);
        // Each byte found is cleared at once, which leaves the canvas blank for the next shape;
        // without that, shapes would gather the pixels of those before them.
        for (int o = 0; o < kW * kH; ++o)
            if (cv.pixels[o]) bytes.offsets.push_back(static_cast<std::uint32_t>(o)), cv.pixels[o] = 0;
        bytes.ends.push_back({bytes.offsets.size(), attr});
    }
    return bytes;
}

void storeShapeBytes(benchmark::State& st, const ShapeBytes& bytes, std::int64_t itemsPerRun) {
    std::vector<std::uint8_t> img(kW * kH);
    std::uint8_t* const px = img.data();
    const std::uint32_t* const offsets = bytes.offsets.data();
    // Lets the buffer's address escape, so the ClobberMemory below counts as a possible read of it
    // and the stores of each pass have to be made.
    benchmark::DoNotOptimize(px);
    for (auto _ : st) {
        // k runs on from shape to shape and starts again only with each pass, so shapes are stored
        // in drawing order and later ones overwrite earlier ones.
        std::size_t k = 0;
        for (const auto& shape : bytes.ends) {
            const std::size_t end = shape.first;  // copies: a byte store may alias the list
            const std::uint8_t attr = shape.second;
            for (; k < end; ++k) px[offsets[k]] = attr;
        }
        benchmark::ClobberMemory();
    }
    readBack(px);
    st.SetItemsProcessed(st.iterations() * itemsPerRun);
}

void BM_Lines_Memset(benchmark::State& st) {
    const auto& lines = randomLines();
    std::int64_t px = 0;
    for (const auto& l : lines) px += std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1;
    storeShapeBytes(st, shapeBytes(lines.size(), [&](std::size_t i, aw::IndexedCanvas c) {
        aw::plotLine(c, lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1, 1);
        return static_cast<std::uint8_t>(lines[i].attr);
    }), px);
}

void BM_Ellipses_Memset(benchmark::State& st) {
    const auto& axes = randomEllipseAxes();
    storeShapeBytes(st, shapeBytes(axes.size(), [&](std::size_t i, aw::IndexedCanvas c) {
        aw::plotEllipse(c, axes[i].cx, axes[i].cy, axes[i].a, axes[i].b, 1);
        return axes[i].attr;
    }), ellipsePixelsApprox());
}

void BM_Ellipses100_Memset(benchmark::State& st) {
    const auto& axes = randomEllipseAxes();
    storeShapeBytes(st, shapeBytes(axes.size(), [&](std::size_t i, aw::IndexedCanvas c) {
        aw::plotEllipse(c, axes[i].cx, axes[i].cy, 100, 73, 1);
        return axes[i].attr;
    }), 1000 * static_cast<std::int64_t>(M_PI * (100 + 73)));
}

#ifdef AW_WITH_OPENCV
// ---- OpenCV, the same work on a CV_8UC1 image ------------------------------------------------

void BM_FullScreenFill_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    int attr = 1;
    for (auto _ : st) {
        // With both differences 0, the fill spreads over 4-connected neighbours of equal value.
        // The image holds one value at the start of each pass, so it is filled whole, as in our
        // case.
        cv::floodFill(img, cv::Point(320, 175), cv::Scalar(attr), nullptr, cv::Scalar(0), cv::Scalar(0), 4);
        attr = attr % 15 + 1;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}

void BM_LatticeFill_OpenCV(benchmark::State& st) {
    // OpenCV fills by value, so the region "not of the border attribute" is given as a mask
    // prepared outside the timing; the fill itself then runs over the same pixels.
    Machine mc;
    drawLattice(mc.s);
    cv::Mat picture(kH, kW, CV_8UC1, const_cast<std::uint8_t*>(mc.s.pixels()));
    cv::Mat work = cv::Mat::zeros(kH, kW, CV_8UC1);
    // OpenCV wants the mask one pixel larger on every side, so image pixel (x, y) is at row y + 1,
    // column x + 1 of the mask.
    cv::Mat mask = cv::Mat::zeros(kH + 2, kW + 2, CV_8UC1);
    cv::Mat inner = mask(cv::Rect(1, 1, kW, kH));
    // inner is a view into mask, not a copy, so this marks the border pixels in mask itself.
    // Non-zero mask pixels stop the fill.
    inner.setTo(1, picture == 2);
    const cv::Mat savedMask = mask.clone();
    std::int64_t filled = 0;
    for (auto _ : st) {
        latticePass([&](int x, int y) {
            if (mask.at<std::uint8_t>(y + 1, x + 1)) return;  // starts on the border: nothing
            // Differences of 255 in a fixed range accept any 8-bit value, so the mask alone bounds
            // the fill. The call also marks what it fills in the mask, so a later start in the
            // same region returns at the check above, and its result is the number of pixels
            // filled.
            filled += cv::floodFill(work, mask, cv::Point(x, y), cv::Scalar(4), nullptr, cv::Scalar(255),
                                    cv::Scalar(255), 4 | cv::FLOODFILL_FIXED_RANGE);
        });
        st.PauseTiming();
        // The mask has to go back along with the picture, as it now holds this pass's regions as
        // well as the border.
        savedMask.copyTo(mask);
        work.setTo(0);
        st.ResumeTiming();
    }
    st.SetItemsProcessed(filled);
}

void BM_Lines_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    std::int64_t px = 0;
    for (const auto& l : randomLines()) px += std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1;
    for (auto _ : st) {
        for (const auto& l : randomLines())
            cv::line(img, {l.x0, l.y0}, {l.x1, l.y1}, cv::Scalar(l.attr), 1, cv::LINE_8);
        benchmark::ClobberMemory();
    }
    readBack(img.data);
    st.SetItemsProcessed(st.iterations() * px);
}

void BM_Boxes_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    for (auto _ : st) {
        for (const auto& b : randomBoxes())
            cv::rectangle(img, cv::Point(b.x0, b.y0), cv::Point(b.x1, b.y1), cv::Scalar(b.attr), 1, cv::LINE_8);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * boxPixels());
}

void BM_Ellipses_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    for (auto _ : st) {
        for (const auto& e : randomEllipses()) {
            const float q = std::min(e.aspect, 1 / e.aspect);
            // OpenCV takes whole semi-axes. The ratio is not rounded to 256ths here and lround
            // takes halves away from zero, so an axis can differ by a pixel from
            // randomEllipseAxes: 101 x 0.5 gives 51 here and 50 there.
            const int R = static_cast<int>(std::lround(e.r));
            const int s = static_cast<int>(std::lround(R * q));
            const cv::Size axes = e.aspect <= 1 ? cv::Size(R, s) : cv::Size(s, R);
            cv::ellipse(img, {e.cx, e.cy}, axes, 0, 0, 360, cv::Scalar(e.attr), 1, cv::LINE_8);
        }
        benchmark::ClobberMemory();
    }
    readBack(img.data);
    st.SetItemsProcessed(st.iterations() * ellipsePixelsApprox());
}

void BM_Ellipses100_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    for (auto _ : st) {
        for (const auto& e : randomEllipses())
            cv::ellipse(img, {e.cx, e.cy}, cv::Size(100, 73), 0, 0, 360, cv::Scalar(e.attr), 1, cv::LINE_8);
        benchmark::ClobberMemory();
    }
    readBack(img.data);
    st.SetItemsProcessed(st.iterations() * 1000 * static_cast<std::int64_t>(M_PI * (100 + 73)));
}

const std::vector<Point>& worldPoints() {
    static const std::vector<Point> points = [] {
        std::mt19937 g(3);
        std::uniform_real_distribution<float> d(-50, 50);
        std::vector<Point> v;
        for (int i = 0; i < 10000; ++i) v.push_back({d(g), d(g)});
        return v;
    }();
    return points;
}

// The world window's mapping, as the peers do it: extended precision, rounded ties to even.
inline cv::Point worldToPixel(Point p) {
    // Maps -50..50 to 0..639 across and, turned over, to 349..0 down. The origin falls on two
    // ties: 50 x 639 / 100 = 319.5 goes to 320 and 50 x 349 / 100 = 174.5 goes to 174, both to the
    // even number.
    return {static_cast<int>(__builtin_lrintl((static_cast<long double>(p.x) + 50) * (kW - 1) / 100.0L)),
            static_cast<int>(__builtin_lrintl((50 - static_cast<long double>(p.y)) * (kH - 1) / 100.0L))};
}

// Each point mapped and plotted with OpenCV's drawing call for one pixel, a line from the point to
// itself (clipped to the image).
void BM_WorldPixels_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    for (auto _ : st) {
        for (const Point& p : worldPoints()) {
            const cv::Point q = worldToPixel(p);
            cv::line(img, q, q, cv::Scalar(7), 1, cv::LINE_8);
        }
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 10000);
}

// The floor for single pixels: the same 10,000 bytes stored at offsets mapped beforehand.
void BM_WorldPixels_Memset(benchmark::State& st) {
    std::vector<std::uint8_t> img(kW * kH);
    std::vector<std::uint32_t> offsets;
    for (const Point& p : worldPoints()) {
        const cv::Point q = worldToPixel(p);
        // The bounds are checked here so that the timed loop can store without a test.
        if (q.x >= 0 && q.y >= 0 && q.x < kW && q.y < kH) offsets.push_back(static_cast<std::uint32_t>(q.y * kW + q.x));
    }
    for (auto _ : st) {
        for (std::uint32_t o : offsets) img[o] = 7;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 10000);
}

void BM_BlockPaste_OpenCV(benchmark::State& st) {
    cv::Mat img = cv::Mat::zeros(kH, kW, CV_8UC1);
    cv::ellipse(img, {320, 175}, {50, 37}, 0, 0, 360, cv::Scalar(3));
    const cv::Mat tile = img(cv::Rect(270, 125, 101, 101)).clone();
    int x = 0;
    for (auto _ : st) {
        // The target is a view of the tile's size and type, so copyTo writes straight into img. A
        // rectangle reaching outside the image would raise an error; x up to 538 keeps it inside.
        tile.copyTo(img(cv::Rect(x, 100, 101, 101)));
        x = (x + 4) % 539;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations() * 101 * 101);
}

void BM_PaletteToRgb_OpenCV(benchmark::State& st) {
    Machine mc;
    drawLattice(mc.s);
    cv::Mat idx(kH, kW, CV_8UC1, const_cast<std::uint8_t*>(mc.s.pixels()));
    cv::Mat lut(1, 256, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    const auto rgb = aw::paletteRgb(mc.s);
    // The low byte goes first: 0x123456 becomes 0x56, 0x34, 0x12, 0. Entries from 16 up stay zero.
    for (int a = 0; a < 16; ++a) lut.at<cv::Vec4b>(0, a) = cv::Vec4b(rgb[a] & 255, (rgb[a] >> 8) & 255, rgb[a] >> 16, 0);
    cv::Mat four, out;
    for (auto _ : st) {
        // LUT looks up each channel by itself, so the index is first copied into the colour
        // channels. The conversion sets the fourth to 255, whose table entry is zero, so that byte
        // comes out as 0. Both steps are timed.
        cv::cvtColor(idx, four, cv::COLOR_GRAY2BGRA);
        cv::LUT(four, lut, out);
        benchmark::DoNotOptimize(out.data);
    }
    st.SetItemsProcessed(st.iterations() * kW * kH);
}
#endif

// The pasted name has to match a string in SummaryReporter::Finalize, which looks results up as
// BM_<name>_Ours. The unit matters too: the table prints the times unconverted under headings in
// microseconds.
#define AW_CASE(name) BENCHMARK(BM_##name##_Ours)->Unit(benchmark::kMicrosecond)
AW_CASE(FullScreenFill);
AW_CASE(LatticeFill);
AW_CASE(Lines);
AW_CASE(Boxes);
AW_CASE(Ellipses);
AW_CASE(Ellipses100);
AW_CASE(WorldPixels);
AW_CASE(BlockPaste);
AW_CASE(PaletteToRgb);
// The three cases without a canvas version, WorldPixels, BlockPaste and PaletteToRgb, show a dash
// in that column.
#define AW_CANVAS_CASE(name) BENCHMARK(BM_##name##_Canvas)->Unit(benchmark::kMicrosecond)
AW_CANVAS_CASE(FullScreenFill);
AW_CANVAS_CASE(LatticeFill);
AW_CANVAS_CASE(Lines);
AW_CANVAS_CASE(Boxes);
AW_CANVAS_CASE(Ellipses);
AW_CANVAS_CASE(Ellipses100);
BENCHMARK(BM_FullScreenFill_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lines_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ellipses_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ellipses100_Memset)->Unit(benchmark::kMicrosecond);
#ifdef AW_WITH_OPENCV
BENCHMARK(BM_FullScreenFill_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LatticeFill_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lines_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Boxes_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ellipses_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ellipses100_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldPixels_OpenCV)->Unit(benchmark::kMicrosecond);
// Registered among the OpenCV cases because its offsets come from worldToPixel, which returns a
// cv::Point; without OpenCV this floor is a dash.
BENCHMARK(BM_WorldPixels_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockPaste_OpenCV)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaletteToRgb_OpenCV)->Unit(benchmark::kMicrosecond);
#endif

// Collects the runs and prints the side-by-side table after the usual console output.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, each case keeps its fastest run: this machine's memory timing swings
        // from run to run, and the fastest run is the one least disturbed.
        for (const Run& r : runs) {
            // Aggregates are figures such as mean and standard deviation, not runs. A small
            // deviation would otherwise pass for the fastest time.
            if (r.run_type == Run::RT_Aggregate) continue;
            // The function's name alone, without arguments, so that find can match it; cases that
            // differ only in arguments share one entry.
            const std::string name = r.run_name.function_name;
            const auto us = r.GetAdjustedRealTime();  // in the run's unit: microseconds
            const auto items = r.counters.find("items_per_second");
            const Result result{us, items != r.counters.end() ? static_cast<double>(items->second) : 0.0};
            // try_emplace leaves an existing entry alone, and the next line replaces it only for a
            // shorter time. Runs of 12.4, 11.9 and 12.1 keep 11.9, together with that run's own
            // rate.
            auto [it, fresh] = results_.try_emplace(name, result);
            if (!fresh && us < it->second.us) it->second = result;
        }
    }
    // Called once all cases have run, when results_ is complete. A case left out by a filter is no
    // error: find returns zeros for it.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n| case | ours (us) | canvas (us) | OpenCV (us) | ours / OpenCV | floor (us) | pixels/s (ours) |\n");
        std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
        for (const char* c : {"FullScreenFill", "LatticeFill", "Lines", "Boxes", "Ellipses", "Ellipses100",
                              "WorldPixels", "BlockPaste", "PaletteToRgb"}) {
            const auto ours = find(std::string("BM_") + c + "_Ours");
            const auto canvas = find(std::string("BM_") + c + "_Canvas");
            const auto cv = find(std::string("BM_") + c + "_OpenCV");
            const auto floor = find(std::string("BM_") + c + "_Memset");
            // The ratio is formed only when OpenCV has a time, which avoids dividing by zero; 30
            // against 45 prints 0.67, and below 1 the service is faster. The temporary strings
            // behind c_str() live until the whole call ends.
            std::printf("| %s | %.2f | %s | %s | %s | %s | %.3g |\n", c, ours.us, orDash(canvas.us).c_str(),
                        orDash(cv.us).c_str(), cv.us > 0 ? fmt(ours.us / cv.us).c_str() : "-",
                        orDash(floor.us).c_str(), ours.itemsPerSecond);
        }
    }

private:
    struct Result {
        double us = 0, itemsPerSecond = 0;
    };
    // Looks up without inserting, as operator[] would; a missing name gives a time of 0, which
    // orDash turns into a dash.
    Result find(const std::string& name) const {
        auto it = results_.find(name);
        return it == results_.end() ? Result{} : it->second;
    }
    static std::string fmt(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v);
        return buf;
    }
    static std::string orDash(double us) { return us > 0 ? fmt(us) : "-"; }
    std::map<std::string, Result> results_;
};

}  // namespace

// Written out because the standard main macro would not pass this reporter. Initialize comes
// first, as it takes the library's own flags, such as filter and repetitions, from the command
// line before the run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
