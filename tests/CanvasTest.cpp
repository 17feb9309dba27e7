#include <gtest/gtest.h>

#include <vector>

#include "display/FloodFill.h"
#include "display/Primitives.h"
#include "tests/support/ShowHarness.h"

namespace aw {
namespace {

using test::ShowHarness;

// The screen's rows are packed; a canvas whose rows are padded must draw the same pixels and never
// touch its padding. The figures run off every edge; the first fill covers whole rows, the last
// one a region bounded by the figures.
TEST(Canvas, PaddedRowsDrawWhatTheScreenDraws) {
    constexpr int kW = 640, kH = 350, kStride = 656;
    constexpr std::uint8_t kPadding = 0xEE;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(kStride) * kH, kPadding);
    for (int y = 0; y < kH; ++y) std::fill_n(&padded[static_cast<std::size_t>(y) * kStride], kW, 0);
    const IndexedCanvas canvas{padded.data(), kW, kH, kStride};

    ShowHarness h;
    RasterSurface& s = h.machine.screen();
    FillSpanStack spans;
    s.floodFill({320, 175}, 1);
    EXPECT_EQ(fillRegion(canvas, 320, 175, 1, 1, spans), kW * kH);
    struct Line {
        long x0, y0, x1, y1;
    };
    const Line lines[] = {{-30, 20, 700, 300}, {600, -50, 10, 400}, {5, 5, 5, 200}, {-10, 340, 660, 340}, {639, 0, 0, 349}};
    for (const Line& l : lines) {
        s.drawLine(Point(l.x0, l.y0), Point(l.x1, l.y1), 3);
        plotLine(canvas, l.x0, l.y0, l.x1, l.y1, 3);
    }
    s.drawBox({-20, 100}, {300, 500}, 3);
    plotSpan(canvas, -20, 300, 100, 3);
    plotColumn(canvas, 300, 101, 500, 3);
    struct Ellipse {
        long cx, cy, r;
        float aspect;
        long a, b;  // the semi-axes the screen gives r and aspect
    };
    const Ellipse ellipses[] = {{320, 175, 120, 1.0f, 120, 120}, {620, 40, 90, 0.5f, 90, 45}, {60, 330, 80, 2.0f, 40, 80}};
    for (const Ellipse& e : ellipses) {
        s.drawEllipse(Point(e.cx, e.cy), static_cast<Real>(e.r), 3, e.aspect);
        plotEllipse(canvas, e.cx, e.cy, e.a, e.b, 3);
    }
    s.floodFill({2, 2}, 9, 3);
    EXPECT_GT(fillRegion(canvas, 2, 2, 9, 3, spans), kW);

    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) ASSERT_EQ(*canvas.at(x, y), s.pixelAt(x, y)) << x << "," << y;
        for (int x = kW; x < kStride; ++x) ASSERT_EQ(*canvas.at(x, y), kPadding) << x << "," << y;
    }
}

}  // namespace
}  // namespace aw
