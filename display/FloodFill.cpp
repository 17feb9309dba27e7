#include "display/FloodFill.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace aw {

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

// Painting and clearing also have versions 32 bytes at a time, for processors with AVX2 (chosen
// once at run time). Each starts on a cache line, so where its loop falls within a line does not
// change with whatever is linked before it.
#if defined(__x86_64__) && defined(__GNUC__)
#define AW_HAVE_AVX2_PATH 1
const bool kUseAvx2 = __builtin_cpu_supports("avx2");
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
#ifdef AW_HAVE_AVX2_PATH
[[gnu::target("avx2"), gnu::aligned(64)]] int paintRightAvx2(std::uint8_t* row, int from, int to, std::uint8_t border,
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
#endif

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

// Clears the mark of n bytes from p. Clearing twice changes nothing, so past one block the last
// block is laid over the end, overlapping the one before: a short run takes a few wide operations
// rather than a byte loop for its tail. The last block is read before the others are written, so
// that read never waits for a store it half overlaps.
inline void clearMarksBelow16(std::uint8_t* p, std::size_t n) {
    if (n >= 8) {
        constexpr std::uint64_t keep = 0x7F7F7F7F7F7F7F7Full;
        std::uint64_t head, tail;
        std::memcpy(&head, p, 8);
        std::memcpy(&tail, p + n - 8, 8);
        head &= keep;
        tail &= keep;
        std::memcpy(p, &head, 8);
        std::memcpy(p + n - 8, &tail, 8);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) p[i] &= static_cast<std::uint8_t>(~kFillMark);
}

#if defined(__SSE2__)
inline void clearMarksSse2(std::uint8_t* p, std::size_t n) {
    if (n < 16) return clearMarksBelow16(p, n);
    const __m128i keep = _mm_set1_epi8(static_cast<char>(~kFillMark));
    __m128i* const last = reinterpret_cast<__m128i*>(p + n - 16);
    const __m128i tail = _mm_and_si128(_mm_loadu_si128(last), keep);
    for (std::uint8_t *q = p, *end = p + (n & ~std::size_t{15}); q != end; q += 16) {
        __m128i* v = reinterpret_cast<__m128i*>(q);
        _mm_storeu_si128(v, _mm_and_si128(_mm_loadu_si128(v), keep));
    }
    _mm_storeu_si128(last, tail);
}
#endif

#ifdef AW_HAVE_AVX2_PATH
[[gnu::target("avx2")]] inline void clearMarks32(std::uint8_t* p, __m256i keep) {
    __m256i* v = reinterpret_cast<__m256i*>(p);
    _mm256_storeu_si256(v, _mm256_and_si256(_mm256_loadu_si256(v), keep));
}

// The bulk goes two blocks a step: a whole screen is thousands of steps.
[[gnu::target("avx2"), gnu::aligned(64)]] void clearMarksAvx2(std::uint8_t* p, std::size_t n) {
    if (n < 32) return clearMarksSse2(p, n);
    const __m256i keep = _mm256_set1_epi8(static_cast<char>(~kFillMark));
    __m256i* const last = reinterpret_cast<__m256i*>(p + n - 32);
    const __m256i tail = _mm256_and_si256(_mm256_loadu_si256(last), keep);
    std::uint8_t* q = p;
    for (std::uint8_t* const end = p + (n & ~std::size_t{63}); q != end; q += 64) {
        clearMarks32(q, keep);
        clearMarks32(q + 32, keep);
    }
    if (n & 32) clearMarks32(q, keep);
    _mm256_storeu_si256(last, tail);
}
#endif

void clearMarks(std::uint8_t* p, std::size_t n) {
#ifdef AW_HAVE_AVX2_PATH
    if (kUseAvx2) return clearMarksAvx2(p, n);
#endif
#if defined(__SSE2__)
    clearMarksSse2(p, n);
#else
    if (n < 16) return clearMarksBelow16(p, n);
    for (std::size_t i = 0; i < n; ++i) p[i] &= static_cast<std::uint8_t>(~kFillMark);
#endif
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

std::int64_t fillRegion(IndexedCanvas c, int x, int y, std::uint8_t fill, std::uint8_t border, FillSpanStack& spans) {
    const int w = c.width, h = c.height;
    const std::ptrdiff_t stride = c.stride;
    std::uint8_t* const px = c.pixels;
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
            spans.push_back({static_cast<std::int16_t>(rowY), static_cast<std::int16_t>(l),
                             static_cast<std::int16_t>(r), static_cast<std::int16_t>(dy)});
    };

    spans.clear();
    {
        int l, r;
        paintRun(px + y * stride, y, x, l, r);
        push(y, l, r, 1);
        push(y, l, r, -1);
    }
    while (!spans.empty()) {
        const FillSpan s = spans.back();
        spans.pop_back();
        const int rowY = s.y + s.dy;
        std::uint8_t* row = px + rowY * stride;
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
    // Whole rows of a canvas without padding are one block.
    if (xmin == 0 && xmax == w - 1 && stride == w) {
        clearMarks(px + ymin * stride, static_cast<std::size_t>(ymax - ymin + 1) * w);
    } else {
        for (int rowY = ymin; rowY <= ymax; ++rowY) clearMarks(px + rowY * stride + xmin, xmax - xmin + 1);
    }
    return count;
}

}  // namespace aw
