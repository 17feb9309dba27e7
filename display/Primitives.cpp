#include "display/Primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace aw {

std::int64_t plotSpan(IndexedCanvas c, long x0, long x1, long y, std::uint8_t attr) {
    if (y < 0 || y >= c.height) return 0;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0L);
    x1 = std::min(x1, static_cast<long>(c.width - 1));
    if (x1 < x0) return 0;
    std::memset(c.at(x0, y), attr, x1 - x0 + 1);
    return x1 - x0 + 1;
}

std::int64_t plotColumn(IndexedCanvas c, long x, long y0, long y1, std::uint8_t attr) {
    if (x < 0 || x >= c.width) return 0;
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max(y0, 0L);
    y1 = std::min(y1, static_cast<long>(c.height - 1));
    if (y1 < y0) return 0;
    std::uint8_t* p = c.at(x, y0);
    for (long y = y0; y <= y1; ++y, p += c.stride) *p = attr;
    return y1 - y0 + 1;
}

// Clipping picks the range of steps on the canvas once; the loop then writes without tests. The
// function starts on a cache line, so where that loop falls within a line does not change with
// whatever is linked before it.
[[gnu::aligned(64)]] std::int64_t plotLine(IndexedCanvas c, long x0, long y0, long x1, long y1, std::uint8_t attr) {
    if (y0 == y1) return plotSpan(c, x0, x1, y0, attr);
    if (x0 == x1) return plotColumn(c, x0, y0, y1, attr);

    const long adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const bool xMajor = adx >= ady;
    const long n = xMajor ? adx : ady;
    const long m = xMajor ? ady : adx;
    const long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const long majorStep = (xMajor ? x1 - x0 : y1 - y0) > 0 ? 1 : -1;
    const long minorStep = (xMajor ? y1 - y0 : x1 - x0) > 0 ? 1 : -1;
    const long majorLimit = (xMajor ? c.width : c.height) - 1;
    const long minorLimit = (xMajor ? c.height : c.width) - 1;

    // Steps whose major coordinate is on the canvas: major0 + majorStep * i within [0, majorLimit].
    long lo = std::max(0L, majorStep > 0 ? -major0 : major0 - majorLimit);
    long hi = std::min(n, majorStep > 0 ? majorLimit - major0 : major0);
    if (lo > hi) return 0;

    const long long twoN = 2LL * n;
    // Steps whose minor coordinate is on the canvas. The offset is non-decreasing in i, from 0 to
    // m: with both minor ends on the canvas every step is, else a binary search finds the range.
    const long minor1 = minor0 + minorStep * m;
    if (minor0 < 0 || minor0 > minorLimit || minor1 < 0 || minor1 > minorLimit) {
        auto minorOffset = [&](long i) { return static_cast<long>((2LL * i * m + n) / twoN); };
        const long offLo = minorStep > 0 ? -minor0 : minor0 - minorLimit;
        const long offHi = minorStep > 0 ? minorLimit - minor0 : minor0;
        auto firstAtLeast = [&](long target, long from, long to) {  // smallest i in [from, to+1] with offset >= target
            while (from <= to) {
                long mid = from + (to - from) / 2;
                if (minorOffset(mid) >= target) to = mid - 1; else from = mid + 1;
            }
            return from;
        };
        lo = std::max(lo, firstAtLeast(offLo, lo, hi));
        hi = std::min(hi, firstAtLeast(offHi + 1, lo, hi) - 1);
        if (lo > hi) return 0;
    }

    const long long num = 2LL * lo * m + n;
    const long minor = minor0 + minorStep * static_cast<long>(num / twoN);
    long long rem = num % twoN;
    const long long twoM = 2LL * m;
    const std::ptrdiff_t majorDelta = xMajor ? majorStep : majorStep * c.stride;
    const std::ptrdiff_t minorDelta = xMajor ? minorStep * c.stride : minorStep;
    const long major = major0 + majorStep * lo;
    std::uint8_t* p = xMajor ? c.at(major, minor) : c.at(minor, major);
    for (long i = lo; i <= hi; ++i) {
        *p = attr;
        p += majorDelta;
        rem += twoM;
        if (rem >= twoN) {
            rem -= twoN;
            p += minorDelta;
        }
    }
    return hi - lo + 1;
}

namespace {

// The midpoint walk over a quarter of the outline with semi-axes a and b, from (0, b) to (a, 0);
// plot4 draws the four mirror images of each offset (x, y) from the centre.
template <class Plot4>
[[gnu::always_inline]] inline void walkEllipse(long a, long b, Plot4&& plot4) {
    const long long a2 = static_cast<long long>(a) * a, b2 = static_cast<long long>(b) * b;
    long x = 0, y = b;
    // Region 1: slope shallower than -1; x advances every step. Decision at (x+1, y-1/2), times 4.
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
    // Region 2: y descends every step. Decision at (x+1/2, y-1), times 4.
    long long q = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        plot4(x, y);
        if (y == 0) break;
        if (q > 0) {
            q += -4 * a2 * (2 * y - 3);
        } else {
            q += 8 * b2 * (x + 1) - 4 * a2 * (2 * y - 3);
            ++x;
        }
        --y;
    }
    // A flat ellipse can reach y = 0 before x = a: close the tips along the axis.
    for (long t = x + 1; t <= a; ++t) plot4(t, 0);
}

}  // namespace

// Each point on an axis is drawn (and counted) twice, as its mirror images coincide.
std::int64_t plotEllipse(IndexedCanvas c, long cx, long cy, long a, long b, std::uint8_t attr) {
    if (a == 0) return plotColumn(c, cx, cy - b, cy + b, attr);
    if (b == 0) return plotSpan(c, cx - a, cx + a, cy, attr);
    // Wholly off the canvas: nothing to draw.
    if (cx + a < 0 || cx - a >= c.width || cy + b < 0 || cy - b >= c.height) return 0;
    std::int64_t count = 0;
    if (cx - a >= 0 && cx + a < c.width && cy - b >= 0 && cy + b < c.height) {
        // Wholly on the canvas: every point is written, without tests.
        std::uint8_t* const centre = c.at(cx, cy);
        const std::ptrdiff_t stride = c.stride;
        walkEllipse(a, b, [&](long x, long y) {
            centre[y * stride + x] = attr;
            centre[y * stride - x] = attr;
            centre[-y * stride + x] = attr;
            centre[-y * stride - x] = attr;
            count += 4;
        });
        return count;
    }
    walkEllipse(a, b, [&](long x, long y) {
        count += plotPixel(c, cx + x, cy + y, attr);
        count += plotPixel(c, cx - x, cy + y, attr);
        count += plotPixel(c, cx + x, cy - y, attr);
        count += plotPixel(c, cx - x, cy - y, attr);
    });
    return count;
}

}  // namespace aw
