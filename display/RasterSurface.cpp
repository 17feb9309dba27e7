#include "display/RasterSurface.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "display/TextConsole.h"

namespace aw {

namespace {

[[noreturn]] void illegal() { throw ServiceFailure(ErrorCode::illegalFunctionCall); }

// Pixel coordinates must stay in the 16-bit range of the machine's integers.
[[gnu::always_inline]] inline long checkedPixel(Ext v) { return toInt(roundToInt32(v)); }

}  // namespace

RasterSurface::RasterSurface(CallMeter& meter)
    : meter_(meter), pixels_(kPixelCount, 0) {
    seedStack_.reserve(4096);
    enterMode(ScreenMode::text80x25);
}

void RasterSurface::setModeAvailable(ScreenMode mode, bool available) {
    available_[static_cast<int>(mode)] = available;
}

void RasterSurface::powerOn(ScreenMode mode) { enterMode(mode); }

void RasterSurface::applyDefaultPalette() {
    paletteEga_ = info().defaultPalette;
    ++changes_;
}

void RasterSurface::enterMode(ScreenMode mode) {
    mode_ = mode;
    width_ = info().width;
    height_ = info().height;
    topAttribute_ = info().topAttribute;
    std::memset(pixels_.data(), 0, pixels_.size());
    applyDefaultPalette();
    cursor_ = {width() / 2, height() / 2};
    window_.reset();
    if (console_) console_->onModeEntered();
}

int RasterSurface::resolveAttribute(int attribute) const {
    const int top = topAttribute_;
    if (attribute == -1) return top;
    if (attribute < 0) illegal();
    return attribute > top ? top : attribute;
}

// The world-to-pixel mapping is defined in extended precision, with two divisions. Done in double
// with a precomputed scale, the value is within 1e-10 of the exact one for any pixel in range, so
// it rounds to the same integer unless it lies within 1e-9 of a half: only then (and for values
// near the 16-bit limits, or NaN) is the exact expression evaluated.
[[gnu::always_inline]] inline bool nearTieOrLarge(double v, long r) {
    return !(std::fabs(v) < 32000.0) || std::fabs(v - static_cast<double>(r)) > 0.5 - 1e-9;
}

// The pixel of a point when that needs neither the exact expression nor a failure: no tie to
// settle and well inside the 16-bit range. False leaves it to exactPixel.
[[gnu::always_inline]] inline bool RasterSurface::quickPixel(Point p, PixelPos& q) const {
    if (!window_) {
        q = {__builtin_lrintf(p.x), __builtin_lrintf(p.y)};
        return q.x >= -32768 && q.x <= 32767 && q.y >= -32768 && q.y <= 32767;
    }
    const WorldWindow& w = *window_;
    const double fx = (static_cast<double>(p.x) - w.xmin) * w.xScale;
    const double fy = (static_cast<double>(w.ymax) - p.y) * w.yScale;
    q = {__builtin_lrint(fx), __builtin_lrint(fy)};
    return !nearTieOrLarge(fx, q.x) && !nearTieOrLarge(fy, q.y);
}

PixelPos RasterSurface::exactPixel(Point p) const {
    if (!window_) return {roundRealToInt(p.x), roundRealToInt(p.y)};
    const WorldWindow& w = *window_;
    const Ext px = (static_cast<Ext>(p.x) - w.xmin) * (width_ - 1) / w.width;
    const Ext py = (static_cast<Ext>(w.ymax) - p.y) * (height_ - 1) / w.height;
    return {checkedPixel(px), checkedPixel(py)};
}

[[gnu::always_inline]] inline PixelPos RasterSurface::toPixel(Point p) const {
    PixelPos q;
    if (quickPixel(p, q)) [[likely]] return q;
    return exactPixel(p);
}

long RasterSurface::toPixelRadius(Real r) const {
    if (!window_) return checkedPixel(r);
    return checkedPixel(static_cast<Ext>(r) * (width_ - 1) / window_->width);
}

void RasterSurface::setScreenMode(ScreenMode mode) {
    CallScope call(meter_, Op::setScreenMode);
    call.args(modeInfo(mode).name);
    if (!modeAvailable(mode)) illegal();
    if (mode == mode_) return;
    enterMode(mode);
    call.addPixels(0);
}

void RasterSurface::clearScreen() {
    CallScope call(meter_, Op::clearScreen);
    if (!info().graphics) {
        if (console_) console_->clearTextArea();
        return;
    }
    std::memset(pixels_.data(), 0, static_cast<std::size_t>(width()) * height());
    cursor_ = {width() / 2, height() / 2};
    ++changes_;
    call.addPixels(static_cast<std::int64_t>(width()) * height());
}

// Plotting single points is the busiest call of the show, so an untraced call that meets no
// deadline and no failure takes a path without calls, which needs no stack frame; it has the
// same effects as the full call below.
void RasterSurface::setPixel(Point p, int attribute) {
    constexpr OpCost cost = costOf(Op::setPixel);
    EmulatedTime& time = meter_.time();
    PixelPos q;
    if (!meter_.tracing() && attribute >= -1 && time.fitsBeforeDeadline(cost.fixedNs + cost.perPixelNs) &&
        quickPixel(p, q)) [[likely]] {
        time.advanceBeforeDeadline(cost.fixedNs);
        const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
        cursor_ = q;
        if (onScreen(q.x, q.y)) {
            pixels_[static_cast<std::size_t>(q.y) * width_ + q.x] = attr;
            ++changes_;
            time.advanceBeforeDeadline(cost.perPixelNs);
        }
        return;
    }
    setPixelCall(p, attribute);
}

[[gnu::noinline]] void RasterSurface::setPixelCall(Point p, int attribute) {
    CallScope call(meter_, Op::setPixel);
    call.args(TracePoint{p.x, p.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos q = toPixel(p);
    cursor_ = q;
    if (onScreen(q.x, q.y)) {
        pixels_[static_cast<std::size_t>(q.y) * width() + q.x] = attr;
        ++changes_;
        call.addPixels(1);
    }
}

void RasterSurface::drawLine(Point a, Point b, int attribute) {
    CallScope call(meter_, Op::drawLine);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos p = toPixel(a), q = toPixel(b);
    call.addPixels(plotLine(p.x, p.y, q.x, q.y, attr));
    cursor_ = q;
}

void RasterSurface::drawLineTo(Point b, int attribute) {
    CallScope call(meter_, Op::drawLineTo);
    call.args(TracePoint{b.x, b.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos q = toPixel(b);
    call.addPixels(plotLine(cursor_.x, cursor_.y, q.x, q.y, attr));
    cursor_ = q;
}

void RasterSurface::drawBox(Point a, Point b, int attribute) {
    CallScope call(meter_, Op::drawBox);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y}, attribute);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    const PixelPos p = toPixel(a), q = toPixel(b);
    const long x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
    const long y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    std::int64_t n = plotHorizontal(x0, x1, y0, attr);
    if (y1 != y0) n += plotHorizontal(x0, x1, y1, attr);
    if (y1 - y0 > 1) {
        n += plotVertical(x0, y0 + 1, y1 - 1, attr);
        if (x1 != x0) n += plotVertical(x1, y0 + 1, y1 - 1, attr);
    }
    call.addPixels(n);
    cursor_ = q;
}

void RasterSurface::drawEllipse(Point centre, Real r, int attribute, std::optional<Real> aspect) {
    CallScope call(meter_, Op::drawEllipse);
    call.args(TracePoint{centre.x, centre.y}, r, attribute, aspect);
    const std::uint8_t attr = static_cast<std::uint8_t>(resolveAttribute(attribute));
    if (r < 0) illegal();
    const Ext asp = aspect ? static_cast<Ext>(*aspect) : static_cast<Ext>(info().aspectNumerator) / 256;
    if (!(asp > 0) || std::isinf(asp)) illegal();
    const PixelPos c = toPixel(centre);
    const long radius = toPixelRadius(r);
    cursor_ = c;
    if (radius == 0) {
        if (onScreen(c.x, c.y)) {
            pixels_[static_cast<std::size_t>(c.y) * width() + c.x] = attr;
            ++changes_;
            call.addPixels(1);
        }
        return;
    }
    const Ext q = static_cast<Ext>(roundToInt32(256 * std::min(asp, 1 / asp))) / 256;
    const long shortAxis = roundToInt32(radius * q);
    const long a = asp <= 1 ? radius : shortAxis;  // x semi-axis
    const long b = asp <= 1 ? shortAxis : radius;  // y semi-axis
    call.addPixels(plotEllipse(c.x, c.y, a, b, attr));
}

void RasterSurface::floodFill(Point p, int fill, int border) {
    CallScope call(meter_, Op::floodFill);
    call.args(TracePoint{p.x, p.y}, fill, border);
    const int fillAttr = resolveAttribute(fill);
    const int borderAttr = border == -1 ? fillAttr : resolveAttribute(border);
    const PixelPos q = toPixel(p);
    cursor_ = q;
    if (!onScreen(q.x, q.y)) return;
    if (pixelAt(static_cast<int>(q.x), static_cast<int>(q.y)) == borderAttr) return;
    call.addPixels(fillRegion(static_cast<int>(q.x), static_cast<int>(q.y), static_cast<std::uint8_t>(fillAttr),
                              static_cast<std::uint8_t>(borderAttr)));
}

int RasterSurface::readPixel(Point p) {
    CallScope call(meter_, Op::readPixel);
    call.args(TracePoint{p.x, p.y});
    const PixelPos q = toPixel(p);
    if (!info().graphics || !onScreen(q.x, q.y)) return call.result(-1);
    return call.result(static_cast<int>(pixelAt(static_cast<int>(q.x), static_cast<int>(q.y))));
}

PixelBlock RasterSurface::captureBlock(Point a, Point b) {
    CallScope call(meter_, Op::captureBlock);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y});
    const PixelPos p = toPixel(a), q = toPixel(b);
    const long x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x);
    const long y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    if (!info().graphics || !onScreen(x0, y0) || !onScreen(x1, y1)) illegal();
    PixelBlock block;
    block.width = static_cast<int>(x1 - x0 + 1);
    block.height = static_cast<int>(y1 - y0 + 1);
    block.pixels.resize(static_cast<std::size_t>(block.width) * block.height);
    for (int row = 0; row < block.height; ++row) {
        std::memcpy(&block.pixels[static_cast<std::size_t>(row) * block.width],
                    &pixels_[static_cast<std::size_t>(y0 + row) * width() + x0], block.width);
    }
    call.addPixels(static_cast<std::int64_t>(block.width) * block.height);
    return block;
}

void RasterSurface::pasteBlock(Point topLeft, const PixelBlock& block) {
    CallScope call(meter_, Op::pasteBlock);
    call.args(TracePoint{topLeft.x, topLeft.y});
    const PixelPos p = toPixel(topLeft);
    if (!info().graphics || block.width <= 0 || block.height <= 0) illegal();
    if (!onScreen(p.x, p.y) || !onScreen(p.x + block.width - 1, p.y + block.height - 1)) illegal();
    std::uint8_t* to = &pixels_[static_cast<std::size_t>(p.y) * width_ + p.x];
    const std::uint8_t* from = block.pixels.data();
    for (int row = 0; row < block.height; ++row, to += width_, from += block.width) std::memcpy(to, from, block.width);
    cursor_ = p;
    ++changes_;
    call.addPixels(static_cast<std::int64_t>(block.width) * block.height);
}

void RasterSurface::setWorldWindow(Point a, Point b) {
    CallScope call(meter_, Op::setWorldWindow);
    call.args(TracePoint{a.x, a.y}, TracePoint{b.x, b.y});
    WorldWindow w{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y), 0, 0, 0, 0};
    if (!(w.xmin < w.xmax) || !(w.ymin < w.ymax)) illegal();
    w.width = static_cast<Ext>(w.xmax) - w.xmin;
    w.height = static_cast<Ext>(w.ymax) - w.ymin;
    w.xScale = (width_ - 1) / static_cast<double>(w.width);
    w.yScale = (height_ - 1) / static_cast<double>(w.height);
    window_ = w;
}

void RasterSurface::clearWorldWindow() {
    CallScope call(meter_, Op::clearWorldWindow);
    window_.reset();
}

void RasterSurface::setPaletteEntry(int attribute, int value) {
    CallScope call(meter_, Op::setPaletteEntry);
    call.args(attribute, value);
    const ModeInfo& m = info();
    if (!m.graphics || attribute < 0 || attribute > m.topAttribute) illegal();
    if (value == -1) return;
    if (value < -1 || value > m.topPaletteValue) illegal();
    // In the 200-line modes a value is one of the 16 standard colours (bit 3 is intensity).
    paletteEga_[attribute] = m.standardColourValues ? standardColours()[value] : static_cast<std::uint8_t>(value);
    ++changes_;
}

void RasterSurface::resetPalette() {
    CallScope call(meter_, Op::resetPalette);
    applyDefaultPalette();
}

// ---- raw drawing ---------------------------------------------------------------------------

void RasterSurface::drawCell(int left, int top, const std::uint8_t* glyphRows, int cellW, int cellH, int fg,
                             int bg) {
    for (int row = 0; row < cellH; ++row) {
        const int y = top + row;
        if (y < 0 || y >= height()) continue;
        const std::uint8_t bits = glyphRows[row];
        std::uint8_t* dst = &pixels_[static_cast<std::size_t>(y) * width()];
        for (int col = 0; col < cellW; ++col) {
            const int x = left + col;
            if (x < 0 || x >= width()) continue;
            dst[x] = static_cast<std::uint8_t>((bits & (0x80 >> col)) ? fg : bg);
        }
    }
    ++changes_;
}

void RasterSurface::fillRect(int left, int top, int w, int h, int attribute) {
    for (int y = std::max(top, 0); y < std::min(top + h, height()); ++y) {
        const int x0 = std::max(left, 0), x1 = std::min(left + w, width());
        if (x1 > x0) std::memset(&pixels_[static_cast<std::size_t>(y) * width() + x0], attribute, x1 - x0);
    }
    ++changes_;
}

void RasterSurface::scrollRows(int top, int bottom, int lines, int fillAttribute) {
    const std::size_t stride = width();
    if (lines < bottom - top) {
        std::memmove(&pixels_[top * stride], &pixels_[(top + lines) * stride], (bottom - top - lines) * stride);
    }
    const int clearFrom = std::max(top, bottom - lines);
    std::memset(&pixels_[clearFrom * stride], fillAttribute, (bottom - clearFrom) * stride);
    ++changes_;
}

// ---- primitives ----------------------------------------------------------------------------

std::int64_t RasterSurface::plotHorizontal(long x0, long x1, long y, std::uint8_t attr) {
    if (y < 0 || y >= height()) return 0;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0L);
    x1 = std::min(x1, static_cast<long>(width() - 1));
    if (x1 < x0) return 0;
    std::memset(&pixels_[static_cast<std::size_t>(y) * width() + x0], attr, x1 - x0 + 1);
    ++changes_;
    return x1 - x0 + 1;
}

std::int64_t RasterSurface::plotVertical(long x, long y0, long y1, std::uint8_t attr) {
    if (x < 0 || x >= width()) return 0;
    if (y0 > y1) std::swap(y0, y1);
    y0 = std::max(y0, 0L);
    y1 = std::min(y1, static_cast<long>(height() - 1));
    if (y1 < y0) return 0;
    const std::size_t stride = width();
    std::uint8_t* p = &pixels_[y0 * stride + x];
    for (long y = y0; y <= y1; ++y, p += stride) *p = attr;
    ++changes_;
    return y1 - y0 + 1;
}

// A line includes both ends. Along the major axis step i = 0..n the minor coordinate is
// minor0 + s * floor((2 i m + n) / (2 n)): the nearest pixel, ties away from the start.
// Clipping picks the range of steps on the screen once; the loop then writes without tests.
std::int64_t RasterSurface::plotLine(long x0, long y0, long x1, long y1, std::uint8_t attr) {
    if (y0 == y1) return plotHorizontal(x0, x1, y0, attr);
    if (x0 == x1) return plotVertical(x0, y0, y1, attr);

    const long adx = std::abs(x1 - x0), ady = std::abs(y1 - y0);
    const bool xMajor = adx >= ady;
    const long n = xMajor ? adx : ady;
    const long m = xMajor ? ady : adx;
    const long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const long majorStep = (xMajor ? x1 - x0 : y1 - y0) > 0 ? 1 : -1;
    const long minorStep = (xMajor ? y1 - y0 : x1 - x0) > 0 ? 1 : -1;
    const long majorLimit = (xMajor ? width() : height()) - 1;
    const long minorLimit = (xMajor ? height() : width()) - 1;

    // Steps whose major coordinate is on the screen.
    long lo = 0, hi = n;
    auto clampMajor = [&](long limitLo, long limitHi) {
        // major0 + majorStep * i within [limitLo, limitHi]
        long a = majorStep > 0 ? limitLo - major0 : major0 - limitHi;
        long b = majorStep > 0 ? limitHi - major0 : major0 - limitLo;
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    };
    clampMajor(0, majorLimit);
    if (lo > hi) return 0;

    const long long twoN = 2LL * n;
    auto minorOffset = [&](long i) { return static_cast<long>((2LL * i * m + n) / twoN); };
    // Steps whose minor coordinate is on the screen: the offset is non-decreasing in i.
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

    const long long num = 2LL * lo * m + n;
    long minor = minor0 + minorStep * static_cast<long>(num / twoN);
    long long rem = num % twoN;
    const long long twoM = 2LL * m;
    const std::ptrdiff_t stride = width();
    const std::ptrdiff_t majorDelta = xMajor ? majorStep : majorStep * stride;
    const std::ptrdiff_t minorDelta = xMajor ? minorStep * stride : minorStep;
    const long major = major0 + majorStep * lo;
    std::uint8_t* p = pixels_.data() + (xMajor ? minor * stride + major : major * stride + minor);
    for (long i = lo; i <= hi; ++i) {
        *p = attr;
        p += majorDelta;
        rem += twoM;
        if (rem >= twoN) {
            rem -= twoN;
            p += minorDelta;
        }
    }
    ++changes_;
    return hi - lo + 1;
}

// Midpoint ellipse with integer semi-axes a (x) and b (y): a closed, 8-connected outline.
std::int64_t RasterSurface::plotEllipse(long cx, long cy, long a, long b, std::uint8_t attr) {
    if (a == 0) return plotVertical(cx, cy - b, cy + b, attr);
    if (b == 0) return plotHorizontal(cx - a, cx + a, cy, attr);
    std::int64_t count = 0;
    const long w = width(), h = height();
    // Wholly off the screen: nothing to draw.
    if (cx + a < 0 || cx - a >= w || cy + b < 0 || cy - b >= h) return 0;
    std::uint8_t* const base = pixels_.data();
    auto plot = [&](long x, long y) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            base[y * w + x] = attr;
            ++count;
        }
    };
    auto plot4 = [&](long x, long y) {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
    };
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
    if (count) ++changes_;
    return count;
}

// Scanline fill of the region joined to (x, y) through horizontal and vertical neighbours that
// are not of the border attribute, whatever they hold now. Filled pixels carry a mark bit (0x80,
// never a real attribute) while the fill runs, so pixels that already hold the fill attribute are
// still crossed, yet none is visited twice; the mark is cleared over the filled box at the end.
// Each span remembers the run of the row it came from, so only the overhangs of a new run are
// looked at again in that row (Heckbert's seed fill).
namespace {

constexpr std::uint8_t kFillMark = 0x80;

inline bool open(std::uint8_t v, std::uint8_t border) { return v != border && !(v & kFillMark); }

#if defined(__SSE2__)
inline unsigned stopMask(const std::uint8_t* p, __m128i border) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, border), v)));
}
#endif

// First x in [from, to] that is open, or to + 1.
int firstOpenRight(const std::uint8_t* row, int from, int to, std::uint8_t border) {
    int x = from;
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi8(static_cast<char>(border));
    for (; x + 16 <= to + 1; x += 16)
        if (unsigned m = ~stopMask(row + x, b) & 0xFFFFu) return x + __builtin_ctz(m);
#endif
    while (x <= to && !open(row[x], border)) ++x;
    return x;
}

// Paints open pixels from `from` rightwards with `mark`, scanning and writing in one pass;
// returns the first x in [from, to] that is not open, or to + 1.
#if defined(__x86_64__) && defined(__GNUC__)
#define AW_HAVE_AVX2_PATH 1
// The same two loops 32 bytes at a time, for processors with AVX2 (chosen once at run time).
[[gnu::target("avx2")]] int paintRightAvx2(std::uint8_t* row, int from, int to, std::uint8_t border,
                                           std::uint8_t mark) {
    int x = from;
    const __m256i b = _mm256_set1_epi8(static_cast<char>(border));
    const __m256i m = _mm256_set1_epi8(static_cast<char>(mark));
    for (; x + 32 <= to + 1; x += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
        if (unsigned stops = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi8(v, b), v)))) {
            const int n = __builtin_ctz(stops);
            std::memset(row + x, mark, n);
            return x + n;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), m);
    }
    for (; x <= to && open(row[x], border); ++x) row[x] = mark;
    return x;
}

[[gnu::target("avx2")]] void clearMarksAvx2(std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] &= static_cast<std::uint8_t>(~kFillMark);
}

const bool kUseAvx2 = __builtin_cpu_supports("avx2");
#endif

void clearMarks(std::uint8_t* p, std::size_t n) {
#ifdef AW_HAVE_AVX2_PATH
    if (kUseAvx2) return clearMarksAvx2(p, n);
#endif
    for (std::size_t i = 0; i < n; ++i) p[i] &= static_cast<std::uint8_t>(~kFillMark);
}

int paintRight(std::uint8_t* row, int from, int to, std::uint8_t border, std::uint8_t mark) {
#ifdef AW_HAVE_AVX2_PATH
    if (kUseAvx2) return paintRightAvx2(row, from, to, border, mark);
#endif
    int x = from;
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi8(static_cast<char>(border));
    const __m128i m = _mm_set1_epi8(static_cast<char>(mark));
    for (; x + 16 <= to + 1; x += 16) {
        if (unsigned stops = stopMask(row + x, b)) {
            const int n = __builtin_ctz(stops);
            std::memset(row + x, mark, n);
            return x + n;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), m);
    }
#endif
    for (; x <= to && open(row[x], border); ++x) row[x] = mark;
    return x;
}

// Going left from `from` down to `to`: the first x that is not open, or to - 1.
int firstStopLeft(const std::uint8_t* row, int from, int to, std::uint8_t border) {
    int x = from;
#if defined(__SSE2__)
    const __m128i b = _mm_set1_epi8(static_cast<char>(border));
    for (; x - 15 >= to; x -= 16)
        if (unsigned m = stopMask(row + x - 15, b)) return x - 15 + (31 - __builtin_clz(m));
#endif
    while (x >= to && open(row[x], border)) --x;
    return x;
}

}  // namespace

std::int64_t RasterSurface::fillRegion(int x, int y, std::uint8_t fill, std::uint8_t border) {
    const int w = width(), h = height();
    std::uint8_t* const px = pixels_.data();
    const std::uint8_t mark = static_cast<std::uint8_t>(fill | kFillMark);
    int xmin = x, xmax = x, ymin = y, ymax = y;
    std::int64_t count = 0;

    // Paints the open run through `at` (known open) and returns its ends.
    auto paintRun = [&](std::uint8_t* row, int rowY, int at, int& l, int& r) {
        l = firstStopLeft(row, at - 1, 0, border) + 1;
        if (l < at) std::memset(row + l, mark, at - l);
        r = paintRight(row, at, w - 1, border, mark) - 1;
        count += r - l + 1;
        xmin = std::min(xmin, l), xmax = std::max(xmax, r);
        ymin = std::min(ymin, rowY), ymax = std::max(ymax, rowY);
    };
    auto push = [&](int rowY, int l, int r, int dy) {
        if (rowY + dy >= 0 && rowY + dy < h)
            seedStack_.push_back({static_cast<std::int16_t>(rowY), static_cast<std::int16_t>(l),
                                  static_cast<std::int16_t>(r), static_cast<std::int16_t>(dy)});
    };

    seedStack_.clear();
    {
        int l, r;
        paintRun(px + static_cast<std::size_t>(y) * w, y, x, l, r);
        push(y, l, r, 1);
        push(y, l, r, -1);
    }
    while (!seedStack_.empty()) {
        const Seed s = seedStack_.back();
        seedStack_.pop_back();
        const int rowY = s.y + s.dy;
        std::uint8_t* row = px + static_cast<std::size_t>(rowY) * w;
        int at = open(row[s.xl], border) ? s.xl : firstOpenRight(row, s.xl + 1, s.xr, border);
        while (at <= s.xr) {
            int l, r;
            paintRun(row, rowY, at, l, r);
            push(rowY, l, r, s.dy);
            if (l < s.xl) push(rowY, l, s.xl - 1, -s.dy);
            if (r > s.xr) push(rowY, s.xr + 1, r, -s.dy);
            if (r + 2 > s.xr) break;
            at = firstOpenRight(row, r + 2, s.xr, border);
        }
    }
    if (xmin == 0 && xmax == w - 1) {
        clearMarks(px + static_cast<std::size_t>(ymin) * w, static_cast<std::size_t>(ymax - ymin + 1) * w);
    } else {
        for (int rowY = ymin; rowY <= ymax; ++rowY) clearMarks(px + static_cast<std::size_t>(rowY) * w + xmin, xmax - xmin + 1);
    }
    ++changes_;
    return count;
}

}  // namespace aw
