// The line and ellipse primitives against plain plotters that follow the rules step by step, one
// pixel at a time through plotPixel: the same pixels and the same count for lines and ellipses
// that cross every edge and corner of a small canvas, lie off it, are degenerate or very long.
// Each canvas sits in a buffer with padded rows and guard rows, and the whole buffer is compared,
// so a stray write anywhere shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "display/Primitives.h"

namespace aw {
namespace {

constexpr int kGuardRows = 2, kPad = 6;
constexpr std::uint8_t kGuard = 0xEE, kAttr = 5;

// A canvas of w x h inside a buffer with padded rows and guard rows above and below.
struct GuardedCanvas {
    int w, h, stride = w + kPad;
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * (h + 2 * kGuardRows), kGuard);
    GuardedCanvas(int width, int height) : w(width), h(height) {
        for (int y = 0; y < h; ++y) std::fill_n(&buffer[static_cast<std::size_t>(y + kGuardRows) * stride], w, 0);
    }
    IndexedCanvas canvas() { return {&buffer[static_cast<std::size_t>(kGuardRows) * stride], w, h, stride}; }
};

// The line rule: step i = 0..n along the major axis, minor offset floor((2 i m + n) / (2 n)). Only
// the steps whose major coordinate is on the canvas are visited, so very long lines stay quick.
std::int64_t referenceLine(IndexedCanvas c, long x0, long y0, long x1, long y1, std::uint8_t attr) {
    const long adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const bool xMajor = adx >= ady;
    const long n = std::max(adx, ady), m = std::min(adx, ady);
    const long sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    std::int64_t count = 0;
    for (long u = 0; u < (xMajor ? c.width : c.height); ++u) {
        const long i = (u - (xMajor ? x0 : y0)) * (xMajor ? sx : sy);
        if (i < 0 || i > n) continue;
        const long offset = n == 0 ? 0 : static_cast<long>((2LL * i * m + n) / (2LL * n));
        count += xMajor ? plotPixel(c, u, y0 + sy * offset, attr) : plotPixel(c, x0 + sx * offset, u, attr);
    }
    return count;
}

// The ellipse rule: the midpoint walk over a quarter, each point plotted in its four mirror images.
std::int64_t referenceEllipse(IndexedCanvas c, long cx, long cy, long a, long b, std::uint8_t attr) {
    std::int64_t count = 0;
    auto plot4 = [&](long x, long y) {
        count += plotPixel(c, cx + x, cy + y, attr) + plotPixel(c, cx - x, cy + y, attr);
        count += plotPixel(c, cx + x, cy - y, attr) + plotPixel(c, cx - x, cy - y, attr);
    };
    if (a == 0 || b == 0) {  // a span or a column, each pixel once
        for (long x = -a; x <= a; ++x)
            for (long y = -b; y <= b; ++y) count += plotPixel(c, cx + x, cy + y, attr);
        return count;
    }
    const long long a2 = static_cast<long long>(a) * a, b2 = static_cast<long long>(b) * b;
    long x = 0, y = b;
    long long p = 4 * b2 - 4 * a2 * b + a2;
    while (2 * b2 * (x + 1) < a2 * (2 * y - 1)) {
        plot4(x, y);
        if (p < 0) {
            p += 4 * b2 * (2 * x + 3);
        } else {
            p += 4 * b2 * (2 * x + 3) - 8 * a2 * (y - 1);
            --y;
        }
        ++x;
    }
    long long q = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    for (; y >= 0; --y) {
        plot4(x, y);
        if (y == 0) break;
        if (q > 0) {
            q += -4 * a2 * (2 * y - 3);
        } else {
            q += 8 * b2 * (x + 1) - 4 * a2 * (2 * y - 3);
            ++x;
        }
    }
    for (long t = x + 1; t <= a; ++t) plot4(t, 0);
    return count;
}

// Coordinates on both sides of each edge of one axis of the canvas, and far beyond it.
std::vector<long> edgeCoordinates(long size) {
    return {-40000, -1000, -size - 1, -2, -1, 0, 1, 2, size / 2, size - 2, size - 1, size, size + 1, 2 * size, 1000, 40000};
}

struct End {
    long x, y;
};
using LineEnds = std::pair<End, End>;

// Lines of a w x h canvas: at random near it and far from it, with the ratios whose 32-bit step
// is exact (1/2, 1/4, ...) or nearly so, through its middle just within and just beyond the length
// the 32-bit fraction of the fast stepping is exact for (w steps of 2n under 2^32), every way
// round; and if asked, between points on both sides of every edge and entering it at every step.
std::vector<LineEnds> testLines(int w, int h, int randomCount, bool edgesAndEntries) {
    std::vector<LineEnds> lines;
    std::mt19937 g(7);
    std::uniform_int_distribution<long> nearX(-30, w + 30), nearY(-30, h + 30), far(-5000, 5000), huge(-32768, 32767);
    for (int i = 0; i < randomCount; ++i) lines.push_back({{nearX(g), nearY(g)}, {nearX(g), nearY(g)}});
    for (int i = 0; i < randomCount / 4; ++i) lines.push_back({{far(g), far(g)}, {nearX(g), nearY(g)}});
    for (int i = 0; i < randomCount / 4; ++i) lines.push_back({{huge(g), huge(g)}, {huge(g), huge(g)}});
    const long cx = w / 2, cy = h / 2;
    for (long n : {2L, 3L, 4L, 5L, 6L, 8L, 10L, 16L, 32L, 33L, 64L, 100L})
        for (long m : {1L, 2L, 3L, n / 2, n / 2 + 1, n - 1})
            for (long sx : {-1L, 1L})
                for (long sy : {-1L, 1L})
                    for (long k : {1L, 7L}) {  // k n steps from the middle, so the line crosses the canvas
                        if (m < 1 || m >= n) continue;
                        lines.push_back({{cx - sx * k * n, cy - sy * k * m}, {cx + sx * k * n, cy + sy * k * m}});
                        lines.push_back({{cx - sx * k * m, cy - sy * k * n}, {cx + sx * k * m, cy + sy * k * n}});
                    }
    const long limit = static_cast<long>((std::int64_t{1} << 32) / (2 * w));
    for (long half : {limit / 2 - 300, limit / 2 + 300, 40'000'000L})
        for (long minor : {half / 3, half / 3 + 1, half - 1}) {
            lines.push_back({{cx - half, cy - minor / 2}, {cx + half, cy + minor / 2}});
            lines.push_back({{cx + minor / 50, cy + half}, {cx - minor / 50, cy - half}});
        }
    if (!edgesAndEntries) return lines;
    std::vector<End> ends;
    for (long x : edgeCoordinates(w))
        for (long y : edgeCoordinates(h)) ends.push_back({x, y});
    for (const End& a : ends)
        for (const End& b : ends) lines.push_back({a, b});
    // Short lines entering across the left and top edges at every step of their course, so the
    // fast stepping starts from every remainder.
    for (long n = 2; n <= 40; ++n)
        for (long m = 1; m < n; ++m)
            for (long j = 1; j <= n; ++j) {
                lines.push_back({{-j, 3}, {n - j, 3 + m}});
                lines.push_back({{3 + m, -j}, {3, n - j}});
            }
    return lines;
}

// A small canvas, and a wide one whose rows hold long runs.
TEST(PrimitivesMatchReference, LinesAcrossEveryEdgeAndOfEverySlope) {
    struct Size {
        int w, h, randomCount;
        bool edgesAndEntries;
    };
    for (const Size size : {Size{61, 43, 10000, true}, Size{613, 37, 4000, false}}) {
        for (const auto& [a, b] : testLines(size.w, size.h, size.randomCount, size.edgesAndEntries)) {
            GuardedCanvas fast(size.w, size.h), ref(size.w, size.h);
            const std::int64_t got = plotLine(fast.canvas(), a.x, a.y, b.x, b.y, kAttr);
            const std::int64_t want = referenceLine(ref.canvas(), a.x, a.y, b.x, b.y, kAttr);
            ASSERT_EQ(got, want) << size.w << ": " << a.x << "," << a.y << " " << b.x << "," << b.y;
            ASSERT_EQ(fast.buffer, ref.buffer) << size.w << ": " << a.x << "," << a.y << " " << b.x << "," << b.y;
        }
    }
}

TEST(PrimitivesMatchReference, EllipsesOfEveryShapeAcrossEveryEdge) {
    constexpr int kW = 61, kH = 43;
    std::vector<long> axes;
    for (long r = 0; r <= 13; ++r) axes.push_back(r);
    for (long r : {17L, 21L, 29L, 30L, 31L, 44L, 61L, 100L, 250L, 3000L}) axes.push_back(r);
    for (long a : axes)
        for (long b : axes) {
            // Centres just inside and outside each edge, counting the semi-axes.
            std::vector<long> xs = edgeCoordinates(kW), ys = edgeCoordinates(kH);
            for (long d : {-1L, 0L, 1L}) {
                xs.insert(xs.end(), {-a + d, kW - 1 + a + d});
                ys.insert(ys.end(), {-b + d, kH - 1 + b + d});
            }
            for (long cx : xs)
                for (long cy : ys) {
                    GuardedCanvas fast(kW, kH), ref(kW, kH);
                    const std::int64_t got = plotEllipse(fast.canvas(), cx, cy, a, b, kAttr);
                    const std::int64_t want = referenceEllipse(ref.canvas(), cx, cy, a, b, kAttr);
                    ASSERT_EQ(got, want) << cx << "," << cy << " " << a << "x" << b;
                    ASSERT_EQ(fast.buffer, ref.buffer) << cx << "," << cy << " " << a << "x" << b;
                }
        }
}

}  // namespace
}  // namespace aw
