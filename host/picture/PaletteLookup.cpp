/*
 * Turns runs of attributes into pixels of 1, 3 or 4 bytes through a 16-entry table, with one
 * portable loop and, on x86, SSSE3 and AVX2 versions that give the same bytes. The vector versions
 * look up each byte plane by a shuffle, then interleave the planes into pixels. Runs too short for
 * a block fall from AVX2 to SSSE3 and from there to the portable loop. lookupPixels picks the
 * version, either the one named or the best the processor runs.
 */
#include "host/picture/PaletteLookup.h"

#include <cstring>

#ifdef AW_SIMD_X86
#include <immintrin.h>
#endif

namespace aw {

namespace {

template <std::size_t N>
void lookupPortable(const std::uint8_t* src, std::size_t n, const PixelTable<N>& table, std::uint8_t* out) {
    for (std::size_t i = 0; i < n; ++i, out += N) std::memcpy(out, table[src[i] & 15].data(), N);
}

#ifdef AW_SIMD_X86
// The aligned load relies on PixelTable keeping its planes on 16-byte boundaries. All four planes
// are loaded whatever N is; those past N are zero.
template <std::size_t N>
__attribute__((target("ssse3"))) void loadPlanes(const PixelTable<N>& table, __m128i planes[4]) {
    for (int k = 0; k < 4; ++k) planes[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(table.plane(k)));
}

// Stores 16 pixels given as four registers of four 4-byte pixels: as they are, or with the fourth
// byte of each left out (48 bytes).
template <std::size_t N>
__attribute__((target("ssse3"))) void storeQuads(__m128i q0, __m128i q1, __m128i q2, __m128i q3, std::uint8_t* out) {
    auto* dst = reinterpret_cast<__m128i*>(out);
    if constexpr (N == 4) {
        _mm_storeu_si128(dst, q0);
        _mm_storeu_si128(dst + 1, q1);
        _mm_storeu_si128(dst + 2, q2);
        _mm_storeu_si128(dst + 3, q3);
    } else {
        static_assert(N == 3);
        // Moves the 12 wanted bytes of each register to its low end; an index of -1 writes zero,
        // so the registers can be joined by OR.
        const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        const __m128i p0 = _mm_shuffle_epi8(q0, pack), p1 = _mm_shuffle_epi8(q1, pack);
        const __m128i p2 = _mm_shuffle_epi8(q2, pack), p3 = _mm_shuffle_epi8(q3, pack);
        // Four runs of 12 bytes fill three registers: p0 with the first 4 bytes of p1, then the
        // other 8 of p1 with 8 of p2, then the last 4 of p2 with all of p3. Exactly 48 bytes are
        // written, none past the last pixel.
        _mm_storeu_si128(dst, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
        _mm_storeu_si128(dst + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
        _mm_storeu_si128(dst + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
    }
}

// 16 pixels from src to out.
template <std::size_t N>
__attribute__((target("ssse3"))) void lookup16(const __m128i planes[4], const std::uint8_t* src, std::uint8_t* out) {
    // The mask is needed for more than the range: the shuffle gives zero for an index byte with
    // its top bit set, where the portable loop uses the low 4 bits.
    const __m128i idx = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_set1_epi8(0x0F));
    if constexpr (N == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(planes[0], idx));
    } else {
        const __m128i b0 = _mm_shuffle_epi8(planes[0], idx), b1 = _mm_shuffle_epi8(planes[1], idx);
        const __m128i b2 = _mm_shuffle_epi8(planes[2], idx), b3 = _mm_shuffle_epi8(planes[3], idx);
        // Two interleaves build the pixels: bytes 0 and 1 of each pixel are paired, likewise bytes
        // 2 and 3, then the pairs are joined. The four results hold pixels 0-3, 4-7, 8-11 and
        // 12-15 in order.
        const __m128i lo01 = _mm_unpacklo_epi8(b0, b1), hi01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i lo23 = _mm_unpacklo_epi8(b2, b3), hi23 = _mm_unpackhi_epi8(b2, b3);
        storeQuads<N>(_mm_unpacklo_epi16(lo01, lo23), _mm_unpackhi_epi16(lo01, lo23), _mm_unpacklo_epi16(hi01, hi23),
                      _mm_unpackhi_epi16(hi01, hi23), out);
    }
}

// 32 pixels from src to out.
template <std::size_t N>
__attribute__((target("avx2"))) void lookup32(const __m256i planes[4], const std::uint8_t* src, std::uint8_t* out) {
    __m256i idx = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src)), _mm256_set1_epi8(0x0F));
    if constexpr (N == 1) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(planes[0], idx));
    } else {
        // The interleave works within each 128-bit half and gives four pixels from each quarter of
        // a half together; each half is first given the quarters of eight pixels in a row.
        idx = _mm256_permutevar8x32_epi32(idx, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
        const __m256i b0 = _mm256_shuffle_epi8(planes[0], idx), b1 = _mm256_shuffle_epi8(planes[1], idx);
        const __m256i b2 = _mm256_shuffle_epi8(planes[2], idx), b3 = _mm256_shuffle_epi8(planes[3], idx);
        const __m256i lo01 = _mm256_unpacklo_epi8(b0, b1), hi01 = _mm256_unpackhi_epi8(b0, b1);
        const __m256i lo23 = _mm256_unpacklo_epi8(b2, b3), hi23 = _mm256_unpackhi_epi8(b2, b3);
        const __m256i q[4] = {_mm256_unpacklo_epi16(lo01, lo23), _mm256_unpackhi_epi16(lo01, lo23),
                              _mm256_unpacklo_epi16(hi01, hi23), _mm256_unpackhi_epi16(hi01, hi23)};
        if constexpr (N == 4) {
            for (int r = 0; r < 4; ++r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * r), q[r]);
        } else {
            // Two registers make 16 pixels, or 48 bytes, so r = 2 writes at out + 48.
            for (int r = 0; r < 4; r += 2) {
                storeQuads<N>(_mm256_castsi256_si128(q[r]), _mm256_extracti128_si256(q[r], 1),
                              _mm256_castsi256_si128(q[r + 1]), _mm256_extracti128_si256(q[r + 1], 1), out + 24 * r);
            }
        }
    }
}

// Whole blocks, then a last block that ends where the pixels end, over pixels already written
// (the same values again); only runs shorter than one block go one by one.
template <std::size_t N>
__attribute__((target("ssse3"))) void lookupSsse3(const std::uint8_t* src, std::size_t n, const PixelTable<N>& table,
                                                  std::uint8_t* out) {
    // The closing block below starts at src + n - 16, which would lie before the run if n were
    // smaller. An empty run also ends here and writes nothing.
    if (n < 16) return lookupPortable<N>(src, n, table, out);
    __m128i planes[4];
    loadPlanes<N>(table, planes);
    for (std::size_t i = 0; i + 16 <= n; i += 16) lookup16<N>(planes, src + i, out + N * i);
    // With n = 20 the loop writes pixels 0-15 and this block pixels 4-19.
    if (n % 16) lookup16<N>(planes, src + n - 16, out + N * (n - 16));
}

template <std::size_t N>
__attribute__((target("avx2"))) void lookupAvx2(const std::uint8_t* src, std::size_t n, const PixelTable<N>& table,
                                                std::uint8_t* out) {
    if (n < 32) return lookupSsse3<N>(src, n, table, out);
    __m128i planes128[4];
    loadPlanes<N>(table, planes128);
    __m256i planes[4];
    // The 256-bit shuffle looks up each half in its own 16 bytes, so both halves need a copy of
    // the plane.
    for (int k = 0; k < 4; ++k) planes[k] = _mm256_broadcastsi128_si256(planes128[k]);
    for (std::size_t i = 0; i + 32 <= n; i += 32) lookup32<N>(planes, src + i, out + N * i);
    if (n % 32) lookup32<N>(planes, src + n - 32, out + N * (n - 32));
}
#endif

}  // namespace

template <std::size_t N>
void lookupPixels(SimdPath path, const std::uint8_t* attributes, std::size_t count, const PixelTable<N>& table,
                  std::uint8_t* out) {
    // A vector path must be one the processor runs, as nothing is checked here. Builds without the
    // x86 kernels take the portable loop for every path.
    switch (path) {
#ifdef AW_SIMD_X86
        case SimdPath::avx2: return lookupAvx2<N>(attributes, count, table, out);
        case SimdPath::ssse3: return lookupSsse3<N>(attributes, count, table, out);
#endif
        default: return lookupPortable<N>(attributes, count, table, out);
    }
}

template <std::size_t N>
void lookupPixels(const std::uint8_t* attributes, std::size_t count, const PixelTable<N>& table, std::uint8_t* out) {
    // Found on the first call and kept, so later calls skip the query.
    static const SimdPath best = bestSimdPath();
    lookupPixels<N>(best, attributes, count, table, out);
}

// The template bodies are visible only here, so callers can link just the layouts instantiated
// below; a new pixel size needs its own line.
#define AW_LOOKUP_LAYOUT(N)                                                                                      \
    template void lookupPixels<N>(const std::uint8_t*, std::size_t, const PixelTable<N>&, std::uint8_t*);        \
    template void lookupPixels<N>(SimdPath, const std::uint8_t*, std::size_t, const PixelTable<N>&, std::uint8_t*);
AW_LOOKUP_LAYOUT(1)
AW_LOOKUP_LAYOUT(3)
AW_LOOKUP_LAYOUT(4)
#undef AW_LOOKUP_LAYOUT

}  // namespace aw
