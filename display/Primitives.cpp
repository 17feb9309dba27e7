#include "display/Primitives.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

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

namespace {

// The steps of a line from its first pixel on the canvas p, count pixels in all: each step moves
// one pixel along the major axis and, when the minor offset's remainder passes 2n, one along the
// minor axis. rem is the remainder (2 i m + n) mod 2n at the first step, 0 < m < n.

// A diagonal moves along both axes at every step.
[[gnu::always_inline]] inline void stepDiagonal(std::uint8_t* p, long count, std::ptrdiff_t delta, std::uint8_t attr) {
    for (long k = 0; k < count; ++k, p += delta) *p = attr;
}

// The remainder as a 32-bit binary fraction of 2n, rounded up, as is the step m/n: the sum's carry
// is the minor step. Each rounding adds less than 2^-32, and the exact fraction stays at least
// 1/2n below the next carry, so the carries are exact while count * 2n < 2^32.
constexpr long long kFixedOne = 1LL << 32;

struct FixedSteps {
    std::uint8_t* p;
    long count;
    std::ptrdiff_t majorDelta, minorDelta;
    std::uint32_t frac, step;
};

// Pixel by pixel, four pixels a pass: the pass's major steps are fixed offsets from a pointer
// that only the minor steps move, each an add, a carry taken as a mask and an add. The passes
// start at pixel 1 to 4 so that the last ends on the line's last pixel, and the first four pixels
// are written before them (some twice): no loop of a few steps is left over, whose end a
// predictor would miss.
[[gnu::always_inline]] inline void stepPixels(FixedSteps s, std::uint8_t attr) {
    std::uint8_t* q = s.p;
    std::uint32_t frac = s.frac;
    // A mask, not a choice of two offsets: a compiler keeps such a choice as a branch where it can.
    auto minorMove = [&] {
        const std::uint32_t next = frac + s.step;
        const std::ptrdiff_t carry = -static_cast<std::ptrdiff_t>(next < frac);
        frac = next;
        return s.minorDelta & carry;
    };
    const std::ptrdiff_t m1 = s.majorDelta, m2 = 2 * m1, m3 = 3 * m1, m4 = 4 * m1;
    if (s.count < 4) {
        for (long k = 0; k < s.count; ++k) *q = attr, q += m1 + minorMove();
        return;
    }
    std::uint8_t* moved[5] = {q};  // q after each of the first pass's minor steps
    for (int k = 1; k <= 4; ++k) moved[k] = moved[k - 1] + minorMove();
    moved[0][0] = attr, moved[1][m1] = attr, moved[2][m2] = attr, moved[3][m3] = attr;
    const long first = ((s.count - 1) & 3) + 1;
    q = moved[first] + first * m1;
    frac = s.frac + static_cast<std::uint32_t>(first) * s.step;
    for (long passes = (s.count - first) / 4; passes > 0; --passes) {
        q[0] = attr;
        q += minorMove();
        q[m1] = attr;
        q += minorMove();
        q[m2] = attr;
        q += minorMove();
        q[m3] = attr;
        q += minorMove() + m4;
    }
}

// n bytes from p, Width <= n <= 2 Width: two stores of Width bytes, overlapping unless n = 2 Width.
template <int Width>
[[gnu::always_inline]] inline void fillRun(std::uint8_t* p, long n, std::uint64_t pattern) {
    if constexpr (Width <= 8) {
        std::memcpy(p, &pattern, Width);
        std::memcpy(p + n - Width, &pattern, Width);
    } else {
        fillRun<8>(p, 16, pattern);
        fillRun<8>(p + n - 16, 16, pattern);
    }
}

// Longer runs: 16 bytes a store, the last one overlapping.
[[gnu::always_inline]] inline void fillLongRun(std::uint8_t* p, long n, std::uint64_t pattern) {
    for (long i = 0; i + 16 < n; i += 16) fillRun<16>(p + i, 16, pattern);
    fillRun<16>(p + n - 16, 16, pattern);
}

// A line along a row with m/n at most 1/5 comes in runs along the row, each ended by a carry. From
// a carry (frac < step) the next carry comes after the shortest run, L = floor((2^32 - step) /
// step) + 1 steps, if frac + L step reaches 2^32, else after L + 1. A run is written as L bytes by
// wide stores and one more pixel: the run's last if it has L + 1, else the next run's first, which
// that run writes again. The pixels up to the first carry and after the last whole run go pixel
// by pixel.
template <class Fill>
[[gnu::always_inline]] inline void stepRowRuns(FixedSteps s, long shortest, std::uint8_t attr, Fill&& fill) {
    std::uint8_t* p = s.p;
    std::uint32_t frac = s.frac;
    const std::ptrdiff_t dir = s.majorDelta;  // 1 or -1
    long left = s.count;
    while (left > 0) {
        *p = attr;
        --left;
        const std::uint32_t next = frac + s.step;
        const bool carry = next < frac;
        frac = next;
        p += dir;
        if (carry) {
            p += s.minorDelta;
            break;
        }
    }
    // Masks and conditional moves, not branches: the runs' lengths follow no pattern a predictor
    // could learn. A run is the shortest when frac + L step reaches 2^32: frac >= 2^32 - L step.
    const std::uint64_t span = static_cast<std::uint64_t>(shortest) * s.step;
    const std::uint32_t shortFrom = static_cast<std::uint32_t>(kFixedOne - span);
    const std::uint32_t shortSpan = static_cast<std::uint32_t>(span), longSpan = static_cast<std::uint32_t>(span + s.step);
    const std::ptrdiff_t back = dir > 0 ? 0 : 1 - shortest, ahead = shortest * dir;
    const std::ptrdiff_t longMove = (shortest + 1) * dir + s.minorDelta;
    const std::uint64_t pattern = 0x0101010101010101ULL * attr;
    while (left > shortest) {
        const std::ptrdiff_t shortRun = -static_cast<std::ptrdiff_t>(frac >= shortFrom);  // all ones or 0
        fill(p + back, shortest, pattern);
        p[ahead + (s.minorDelta & shortRun)] = attr;
        p += longMove - (dir & shortRun);
        frac += shortRun ? shortSpan : longSpan;
        left -= shortest + 1 + shortRun;
    }
    stepPixels({p, left, s.majorDelta, s.minorDelta, frac, s.step}, attr);
}

[[gnu::noinline]] void stepRowRuns(FixedSteps s, std::uint8_t attr) {
    const long shortest = static_cast<long>((kFixedOne - s.step) / s.step) + 1;
    auto runs = [&](auto fill) { stepRowRuns(s, shortest, attr, fill); };
    if (shortest < 8) return runs([](std::uint8_t* p, long n, std::uint64_t v) { fillRun<4>(p, n, v); });
    if (shortest < 16) return runs([](std::uint8_t* p, long n, std::uint64_t v) { fillRun<8>(p, n, v); });
    if (shortest < 32) return runs([](std::uint8_t* p, long n, std::uint64_t v) { fillRun<16>(p, n, v); });
    runs(fillLongRun);
}

// Runs along a row pay from five pixels a run on; shorter ones go pixel by pixel.
constexpr std::uint32_t kRunStepLimit = static_cast<std::uint32_t>(kFixedOne / 5);

[[gnu::always_inline]] inline void stepFixed(std::uint8_t* p, long count, std::ptrdiff_t majorDelta,
                                             std::ptrdiff_t minorDelta, long long rem, long m, long n,
                                             std::uint8_t attr) {
    const long long twoN = 2LL * n;
    const std::uint32_t frac =
        rem == n ? 0x80000000u
                 : static_cast<std::uint32_t>(((static_cast<unsigned long long>(rem) << 32) + twoN - 1) / twoN);
    const std::uint32_t step = static_cast<std::uint32_t>(((static_cast<unsigned long long>(m) << 32) + n - 1) / n);
    const FixedSteps s{p, count, majorDelta, minorDelta, frac, step};
    if ((majorDelta == 1 || majorDelta == -1) && step <= kRunStepLimit && count > 16) return stepRowRuns(s, attr);
    stepPixels(s, attr);
}

// The remainder kept exactly, for lines too long for the fraction.
[[gnu::noinline]] void stepExact(std::uint8_t* p, long count, std::ptrdiff_t majorDelta, std::ptrdiff_t minorDelta,
                                 long long rem, long m, long n, std::uint8_t attr) {
    const long long twoN = 2LL * n, twoM = 2LL * m;
    for (long k = 0; k < count; ++k) {
        *p = attr;
        p += majorDelta;
        rem += twoM;
        if (rem >= twoN) {
            rem -= twoN;
            p += minorDelta;
        }
    }
}

}  // namespace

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

    // The minor offset and its remainder at the first step on the canvas; from the line's start
    // they are 0 and n.
    long minor = minor0;
    long long rem = n;
    if (lo > 0) {
        const long long num = 2LL * lo * m + n;
        minor += minorStep * static_cast<long>(num / twoN);
        rem = num % twoN;
    }
    const std::ptrdiff_t majorDelta = xMajor ? majorStep : majorStep * c.stride;
    const std::ptrdiff_t minorDelta = xMajor ? minorStep * c.stride : minorStep;
    const long major = major0 + majorStep * lo;
    std::uint8_t* const p = xMajor ? c.at(major, minor) : c.at(minor, major);
    const long count = hi - lo + 1;
    if (m == n) {
        stepDiagonal(p, count, majorDelta + minorDelta, attr);
    } else if (twoN < kFixedOne && static_cast<long long>(count) * twoN < kFixedOne) {
        stepFixed(p, count, majorDelta, minorDelta, rem, m, n, attr);
    } else {
        stepExact(p, count, majorDelta, minorDelta, rem, m, n, attr);
    }
    return count;
}

namespace {

// The midpoint walk over a quarter of the outline with semi-axes a and b, from (0, b) to (a, 0),
// calling point(x, y) at each offset from the centre, x never falling and y never rising, and
// adding up the pixels it says it wrote. The decision terms are carried from step to step, and
// each decision is the sign of a term taken as a mask (an arithmetic shift), not a branch: the
// steps follow no pattern a predictor could learn.
template <class Point>
[[gnu::always_inline]] inline std::int64_t walkEllipse(long a, long b, Point&& point) {
    std::int64_t written = 0;
    const long long a2 = static_cast<long long>(a) * a, b2 = static_cast<long long>(b) * b;
    long x = 0, y = b;
    // Region 1: slope shallower than -1; x advances every step. Decision at (x+1, y-1/2), times 4:
    // p, raised by grow = 4 b2 (2x + 3) a step and lowered by shrink = 8 a2 (y - 1) when y descends
    // (p >= 0). The region lasts while 2 b2 (x + 1) < a2 (2y - 1), that is grow - shrink < 4 (a2 + b2).
    const long long a8 = 8 * a2, b8 = 8 * b2, region1End = 4 * (a2 + b2);
    long long p = 4 * b2 - 4 * a2 * b + a2, grow = 12 * b2, shrink = 8 * a2 * (y - 1);
    while (grow - shrink < region1End) {
        written += point(x, y);
        const long long down = ~p >> 63;  // all ones when y descends
        p += grow - (shrink & down);
        shrink -= a8 & down;
        grow += b8;
        y += down;
        ++x;
    }
    // Region 2: y descends every step. Decision at (x+1/2, y-1), times 4: q, lowered by
    // fall = 4 a2 (2y - 3) a step and raised by rise = 8 b2 (x + 1) when x advances (q <= 0).
    long long q = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    long long fall = 4 * a2 * (2 * y - 3), rise = 8 * b2 * (x + 1);
    for (; y > 0; --y) {
        written += point(x, y);
        const long long across = (q - 1) >> 63;  // all ones when x advances
        q += (rise & across) - fall;
        rise += b8 & across;
        fall -= a8;
        x -= across;
    }
    written += point(x, 0);
    // A flat ellipse can reach y = 0 before x = a: close the tips along the axis.
    for (long t = x + 1; t <= a; ++t) written += point(t, 0);
    return written;
}

// Which mirror images (cx +- x, cy +- y) of the walk's point (x, y) lie on the canvas. They stay
// so while x stays below untilX and y above untilY: as x rises and y falls, those are the next
// values at which an image crosses an edge.
enum : int { kBelowRight = 1, kBelowLeft = 2, kAboveRight = 4, kAboveLeft = 8 };

struct ImagesOnCanvas {
    int images, count;
    long untilX, untilY;
};

[[gnu::noinline]] ImagesOnCanvas imagesOnCanvas(IndexedCanvas c, long cx, long cy, long x, long y) {
    auto on = [](long v, long size) { return v >= 0 && v < size; };
    const bool right = on(cx + x, c.width), left = on(cx - x, c.width);
    const bool below = on(cy + y, c.height), above = on(cy - y, c.height);
    const int images = (below && right ? kBelowRight : 0) | (below && left ? kBelowLeft : 0) |
                       (above && right ? kAboveRight : 0) | (above && left ? kAboveLeft : 0);
    // cx + x enters the canvas at x = -cx and leaves it at W - cx; cx - x enters at cx - W + 1 and
    // leaves at cx + 1. cy + y enters at y = H - 1 - cy and leaves at -cy - 1; cy - y enters at cy
    // and leaves at cy - H.
    long untilX = std::numeric_limits<long>::max(), untilY = std::numeric_limits<long>::min();
    for (long t : {-cx, c.width - cx, cx - c.width + 1, cx + 1})
        if (t > x) untilX = std::min(untilX, t);
    for (long t : {c.height - 1 - cy, -cy - 1, cy, cy - c.height})
        if (t < y) untilY = std::max(untilY, t);
    return {images, std::popcount(static_cast<unsigned>(images)), untilX, untilY};
}

}  // namespace

// Each point on an axis is drawn (and counted) twice, as its mirror images coincide.
std::int64_t plotEllipse(IndexedCanvas c, long cx, long cy, long a, long b, std::uint8_t attr) {
    if (a == 0) return plotColumn(c, cx, cy - b, cy + b, attr);
    if (b == 0) return plotSpan(c, cx - a, cx + a, cy, attr);
    // Wholly off the canvas: nothing to draw.
    if (cx + a < 0 || cx - a >= c.width || cy + b < 0 || cy - b >= c.height) return 0;
    if (cx - a >= 0 && cx + a < c.width && cy - b >= 0 && cy + b < c.height) {
        // Wholly on the canvas: every point is written, without tests. The lambdas take copies and
        // return their counts: a byte store may alias anything a lambda refers to, which would then
        // be reloaded after every store.
        std::uint8_t* const centre = c.at(cx, cy);
        const std::ptrdiff_t stride = c.stride;
        return walkEllipse(a, b, [=](long x, long y) {
            std::uint8_t *const below = centre + y * stride, *const above = centre - y * stride;
            below[x] = attr, below[-x] = attr, above[x] = attr, above[-x] = attr;
            return 4;
        });
    }
    // Partly on the canvas: the images on it are written without tests, from one point of the walk
    // to the next at which that can change. As the centre may lie off the canvas, the rows are
    // addresses as integers, turned into pointers only for pixels on it.
    const std::uintptr_t centre = reinterpret_cast<std::uintptr_t>(c.pixels) + cy * c.stride + cx;
    const std::ptrdiff_t stride = c.stride;
    auto store = [attr](std::uintptr_t at) { *reinterpret_cast<std::uint8_t*>(at) = attr; };
    ImagesOnCanvas on = imagesOnCanvas(c, cx, cy, 0, b);
    return walkEllipse(a, b, [=](long x, long y) mutable {
        if (x >= on.untilX || y <= on.untilY) [[unlikely]] on = imagesOnCanvas(c, cx, cy, x, y);
        const std::uintptr_t below = centre + y * stride, above = centre - y * stride;
        if (on.images & kBelowRight) store(below + x);
        if (on.images & kBelowLeft) store(below - x);
        if (on.images & kAboveRight) store(above + x);
        if (on.images & kAboveLeft) store(above - x);
        return on.count;
    });
}

}  // namespace aw
