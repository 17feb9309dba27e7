/*
 * Builds an output row by picking one source byte per column from a fixed column map. prepare()
 * must run first: it turns each 16 columns that lie close together into one load and one byte
 * shuffle. pick() then uses those blocks for the aligned middle of the requested range and plain
 * lookups for the rest.
 */
#include "host/picture/ColumnGather.h"

#include <algorithm>

#ifdef AW_SIMD_X86
#include <immintrin.h>
#endif

namespace aw {

void ColumnGather::prepare(const std::vector<int>& columns, int sourceWidth) {
    columns_ = columns;
    identity_ = static_cast<int>(columns.size()) == sourceWidth;
    for (std::size_t x = 0; identity_ && x < columns.size(); ++x) identity_ = columns[x] == static_cast<int>(x);
    blocks_.assign(columns.size() / 16, Block{});
    // A 16-byte load would run past so narrow a row, so the blocks keep their default state.
    if (sourceWidth < 16) return;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        const auto first = columns.begin() + static_cast<std::ptrdiff_t>(16 * b);
        const auto [lo, hi] = std::minmax_element(first, first + 16);
        // Columns spread over more than 16 bytes can't come from a single load.
        if (*hi - *lo > 15) continue;
        // The 16 bytes read stay within the row.
        const int start = std::min(*lo, sourceWidth - 16);
        // With a width of 320 and columns 310 to 319, start is 304 and the offsets run from 6 to
        // 15.
        blocks_[b].start = start;
        for (int i = 0; i < 16; ++i) blocks_[b].offsets[i] = static_cast<std::uint8_t>(first[i] - start);
    }
}

namespace {

void pickOneByOne(const std::uint8_t* src, const int* columns, int n, std::uint8_t* out) {
    for (int x = 0; x < n; ++x) out[x] = src[columns[x]];
}

#ifdef AW_SIMD_X86
// Both vector paths pick 16 at a time: a row is too short for wider shuffles to pay.
__attribute__((target("ssse3"))) void pickBlocks(const ColumnGather::Block* blocks, int count, const int* columns,
                                                 const std::uint8_t* src, std::uint8_t* out) {
    for (int b = 0; b < count; ++b, columns += 16, out += 16) {
        const ColumnGather::Block& block = blocks[b];
        // A negative start marks a block with no shuffle prepared.
        if (block.start < 0) {
            pickOneByOne(src, columns, 16, out);
            continue;
        }
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + block.start));
        const __m128i offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.offsets.data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(bytes, offsets));
    }
}
#endif

}  // namespace

// out[0] receives column `first`, not column 0. Any path but portable needs a CPU with SSSE3.
void ColumnGather::pick(SimdPath path, const std::uint8_t* sourceRow, std::uint8_t* out, int first, int end) const {
    int x = first;
#ifdef AW_SIMD_X86
    if (path != SimdPath::portable) {
        // One by one up to the first whole block, then block by block.
        const int head = std::min(end, (first + 15) / 16 * 16);
        pickOneByOne(sourceRow, columns_.data() + x, head - x, out);
        x = head;
        const int blocks = std::max(0, end / 16 - x / 16);
        pickBlocks(blocks_.data() + x / 16, blocks, columns_.data() + x, sourceRow, out + (x - first));
        x += 16 * blocks;
    }
#else
    (void)path;
#endif
    // Takes the tail after the blocks, or the whole range when no vector path ran.
    pickOneByOne(sourceRow, columns_.data() + x, end - x, out + (x - first));
}

void ColumnGather::pick(const std::uint8_t* sourceRow, std::uint8_t* out, int first, int end) const {
    // Static, so the path is looked up once and not for each row.
    static const SimdPath best = bestSimdPath();
    pick(best, sourceRow, out, first, end);
}

}  // namespace aw
